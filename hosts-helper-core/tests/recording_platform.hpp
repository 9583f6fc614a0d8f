/*
 * Stands in for the operating system in the write tests: an override notes its call in one shared
 * list, then fails if a test has set an error for it, and otherwise does its step. Because the
 * note comes first, a step that fails still shows in the list, so a test can compare the whole
 * order of calls.
 */
#pragma once
// A platform that records what the write asks of it, does the plain POSIX
// step, and fails a step when told to.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts_helper_core/platform.hpp"

namespace hosts_helper_core::testing {

class RecordingPlatform : public write::Platform {
 public:
  std::vector<std::string> calls;
  std::optional<std::string> objection;
  // When set, the step returns this error before its system call, so the file stays untouched. The
  // error has the generic category, like the errno errors below.
  std::optional<std::errc> permissions_error;
  std::optional<std::errc> replace_error;
  // Runs after a successful replace, for a platform that misbehaves.
  std::function<void(const std::filesystem::path& to)> after_replace;

  std::expected<void, std::error_code> restore_permissions(const std::filesystem::path& path) override {
    calls.push_back("restore_permissions " + path.string());
    if (permissions_error) return std::unexpected(std::make_error_code(*permissions_error));
    // chmod ignores the umask, so the mode is 0644 even when a test runs under umask 077.
    if (::chmod(path.c_str(), 0644) != 0)
      return std::unexpected(std::error_code(errno, std::generic_category()));
    return {};
  }

  std::expected<void, std::error_code> replace(const std::filesystem::path& from,
                                               const std::filesystem::path& to) override {
    calls.push_back("replace " + from.string() + " " + to.string());
    if (replace_error) return std::unexpected(std::make_error_code(*replace_error));
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    if (after_replace) after_replace(to);
    return {};
  }

  std::expected<void, std::string> reject_if_redirected(const std::filesystem::path& target) override {
    calls.push_back("reject_if_redirected " + target.string());
    if (objection) return std::unexpected(*objection);
    return {};
  }

  std::expected<write::Flushed, std::string> flush_name_cache() override {
    calls.push_back("flush_name_cache");
    return write::Flushed::Dropped;
  }
};

}  // namespace hosts_helper_core::testing
