#pragma once
// The helper's platform steps on macOS, in plain POSIX: owner and mode of
// the new hosts file, the rename over the target, and the name-cache flush.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts_helper_core/platform.hpp"

namespace hosts_privsep_macos::platform {

// One program run to drop a name cache, with its arguments.
struct CacheCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;

  friend bool operator==(const CacheCommand&, const CacheCommand&) = default;
};

using CacheCommands = std::array<CacheCommand, 2>;

// The directory service's cache flush, then a hang-up to the resolver daemon.
CacheCommands system_cache_commands();

class MacPlatform final : public hosts_helper_core::write::Platform {
 public:
  explicit MacPlatform(bool chown_to_root, CacheCommands cache_commands = system_cache_commands());

  // Mode 0644, then (with chown_to_root) owner root and group wheel.
  std::expected<void, std::error_code> restore_permissions(const std::filesystem::path& path) override;

  // rename(2): the target is replaced in one step.
  std::expected<void, std::error_code> replace(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override;

  // Runs both cache commands in order. A missing program dropped nothing and
  // the next one runs; a program that exists but cannot be started ends the
  // flush with "{program}: {error}".
  std::expected<hosts_helper_core::write::Flushed, std::string> flush_name_cache() override;

  bool chown_to_root;

 private:
  CacheCommands cache_commands_;
};

}  // namespace hosts_privsep_macos::platform
