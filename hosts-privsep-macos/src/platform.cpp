#include "hosts_privsep_macos/platform.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "hosts_base/io.hpp"

namespace hosts_privsep_macos::platform {
namespace {

std::unexpected<std::error_code> os_error(int error) {
  return std::unexpected(std::error_code(error, std::generic_category()));
}

// The commands run as root: they get a fixed, minimal environment rather
// than whatever the helper was started with.
char kPath[] = "PATH=/usr/bin:/bin:/usr/sbin:/sbin";
char* const kEnvironment[] = {kPath, nullptr};

enum class Ran { Missing, Succeeded, Failed };

// Runs one command to its end with empty input and its output discarded.
// Returns the errno of a start that failed for another reason than a
// missing program.
std::expected<Ran, int> run(const CacheCommand& command) {
  // A program that is not there is known without starting a process for it;
  // one removed after this look is still found missing by the start.
  if (::access(command.program.c_str(), F_OK) != 0 && errno == ENOENT) return Ran::Missing;
  posix_spawn_file_actions_t actions;
  if (const int error = ::posix_spawn_file_actions_init(&actions); error != 0) return std::unexpected(error);
  struct Cleanup {
    posix_spawn_file_actions_t* actions;
    ~Cleanup() { ::posix_spawn_file_actions_destroy(actions); }
  } cleanup{&actions};
  int error = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (error == 0)
    error = ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nothing the helper holds open (its channel, its files) reaches the command.
  if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  if (error != 0) return std::unexpected(error);

  std::vector<std::string> words;
  words.push_back(command.program.string());
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  error = ::posix_spawn(&child, command.program.c_str(), &actions, nullptr, argv.data(), kEnvironment);
  if (error == ENOENT) return Ran::Missing;
  if (error != 0) return std::unexpected(error);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Ran::Failed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ran::Succeeded : Ran::Failed;
}

}  // namespace

CacheCommands system_cache_commands() {
  return {CacheCommand{"/usr/bin/dscacheutil", {"-flushcache"}},
          CacheCommand{"/usr/bin/killall", {"-HUP", "mDNSResponder"}}};
}

MacPlatform::MacPlatform(bool chown_to_root, CacheCommands cache_commands)
    : chown_to_root(chown_to_root), cache_commands_(std::move(cache_commands)) {}

std::expected<void, std::error_code> MacPlatform::restore_permissions(const std::filesystem::path& path) {
  if (::chmod(path.c_str(), 0644) != 0) return os_error(errno);
  if (chown_to_root && ::lchown(path.c_str(), 0, 0) != 0) return os_error(errno);
  return {};
}

std::expected<void, std::error_code> MacPlatform::replace(const std::filesystem::path& from,
                                                          const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return os_error(errno);
  return {};
}

std::expected<hosts_helper_core::write::Flushed, std::string> MacPlatform::flush_name_cache() {
  bool dropped = false;
  for (const auto& command : cache_commands_) {
    const auto ran = run(command);
    if (!ran) {
      return std::unexpected(fmt::format("{}: {}", command.program.string(),
                                         hosts_base::error_text(ran.error())));
    }
    if (*ran == Ran::Succeeded) dropped = true;
  }
  return dropped ? hosts_helper_core::write::Flushed::Dropped
                 : hosts_helper_core::write::Flushed::NothingThere;
}

}  // namespace hosts_privsep_macos::platform
