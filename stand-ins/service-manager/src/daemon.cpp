// The helper daemon's standing: enabled only when a root-owned process
// listens on its socket; otherwise the person's own request decides between
// requires approval and not registered.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "files.hpp"
#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_base/unix_address.hpp"
#include "hosts_paths/paths.hpp"
#include "service_manager/app_service.hpp"
#include "services.hpp"

namespace service_manager {
namespace {

// Whether a process running as root listens on the socket. The kernel's
// credentials of the listener are the proof; the file's owner is not.
bool root_answers(const std::filesystem::path& socket_path) {
  const auto address = hosts_base::unix_address(socket_path);
  if (!address) return false;

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool connected = false;
  // A full backlog refuses a non-blocking connect for a moment; a busy helper
  // is still a running one, so ask a few times before giving up.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      connected = true;
      break;
    }
    if (errno != EAGAIN && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool root = false;
  if (connected) {
    ucred peer{};
    socklen_t size = sizeof peer;
    root =
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == 0;
  }
  ::close(fd);
  return root;
}

bool is_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

bool requested(const std::filesystem::path& home, std::string_view label) {
  return !home.empty() && is_file(daemon_request(home, label));
}

// The person took the registration back: until they register again the
// helper is not theirs, whoever else keeps it running.
bool withdrawn(const std::filesystem::path& home, std::string_view label) {
  return !home.empty() && is_file(daemon_withdrawal(home, label));
}

std::string unknown(std::string_view plist_name) {
  return fmt::format("No helper is known by the property list {}.", hosts_base::quoted(plist_name));
}

}  // namespace

namespace daemon_service {

long status(const std::string& label) {
  if (!files::is_plain_name(label)) return not_found;
  const std::filesystem::path home = hosts_paths::home_directory();
  if (withdrawn(home, label)) return not_registered;
  if (root_answers(daemon_socket(label))) return enabled;
  return requested(home, label) ? requires_approval : not_registered;
}

std::expected<void, std::string> register_service(const std::string& label, const std::string& plist_name) {
  if (!files::is_plain_name(label)) return std::unexpected(unknown(plist_name));
  const std::filesystem::path home = hosts_paths::home_directory();
  if (home.empty()) return std::unexpected("There is no home folder to keep the request in.");
  const std::filesystem::path request = daemon_request(home, label);
  std::error_code ec;
  std::filesystem::create_directories(request.parent_path(), ec);
  if (ec) return std::unexpected("The request could not be recorded: " + ec.message());
  auto written = files::replace(request, "requested\n", 0600);
  if (!written) return std::unexpected("The request could not be recorded: " + written.error());
  if (withdrawn(home, label) && ::unlink(daemon_withdrawal(home, label).c_str()) != 0 && errno != ENOENT) {
    return std::unexpected("The earlier withdrawal could not be taken back: " + hosts_base::error_text(errno));
  }
  return {};
}

std::expected<void, std::string> unregister_service(const std::string& label, const std::string& plist_name) {
  if (!files::is_plain_name(label)) return std::unexpected(unknown(plist_name));
  const std::filesystem::path home = hosts_paths::home_directory();
  const bool had_request = requested(home, label);
  // A helper an administrator started counts as registered until withdrawn.
  const bool was_registered =
      !withdrawn(home, label) && (had_request || root_answers(daemon_socket(label)));
  if (!was_registered) return std::unexpected("The helper is not registered.");
  if (home.empty()) return std::unexpected("There is no home folder to keep the withdrawal in.");
  // The withdrawal is written first, so that a failure leaves the helper
  // registered rather than half taken back.
  const std::filesystem::path withdrawal = daemon_withdrawal(home, label);
  std::error_code ec;
  std::filesystem::create_directories(withdrawal.parent_path(), ec);
  if (ec) return std::unexpected("The withdrawal could not be recorded: " + ec.message());
  if (auto written = files::replace(withdrawal, "withdrawn\n", 0600); !written)
    return std::unexpected("The withdrawal could not be recorded: " + written.error());
  if (had_request && ::unlink(daemon_request(home, label).c_str()) != 0 && errno != ENOENT) {
    return std::unexpected("The request could not be taken back: " + hosts_base::error_text(errno));
  }
  // A helper an administrator started keeps running: stopping it stays theirs.
  return {};
}

}  // namespace daemon_service
}  // namespace service_manager
