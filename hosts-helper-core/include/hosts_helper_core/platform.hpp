#pragma once
// The steps of a write that depend on the operating system, behind one small
// interface so the writing logic runs against any implementation.

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace hosts_helper_core::write {

// What a name-cache flush achieved: at least one cache command ran and
// exited with status 0, or none did.
enum class Flushed { Dropped, NothingThere };

class Platform {
 public:
  virtual ~Platform() = default;

  // Gives a freshly written file the system hosts file's owner and mode.
  virtual std::expected<void, std::error_code> restore_permissions(const std::filesystem::path& path) = 0;

  // Moves `from` over `to` in one step.
  virtual std::expected<void, std::error_code> replace(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) = 0;

  // Objects to a target that would lead elsewhere; the text names the
  // objection. By default nothing is objected to.
  virtual std::expected<void, std::string> reject_if_redirected(const std::filesystem::path& target);

  // Drops the system's name caches, or says why a cache command could not
  // be started.
  virtual std::expected<Flushed, std::string> flush_name_cache() = 0;
};

}  // namespace hosts_helper_core::write
