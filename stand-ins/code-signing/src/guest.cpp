// Finding the code a process runs, and checking it against its bundle.
//
// The token's pidfd pins the process. /proc/<pid> is opened first and the
// pidfd is asked afterwards whether that very process is still alive under
// that id: if it is, the /proc folder can only be that process's (a folder
// of an earlier holder of the id would have stopped answering). The question
// is asked again after the executable has been opened.

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "digest_file.hpp"

namespace code_signing {
namespace {

std::optional<std::string> link_text(int folder, const char* name) {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlinkat(folder, name, buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The process id a pidfd refers to, as the kernel reports it now: -1 once
// the process has ended.
std::optional<long> pid_of_pidfd(int pidfd) {
  const std::string fd_name = std::to_string(pidfd);
  UniqueFd fds(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fds) return std::nullopt;
  const auto kind = link_text(fds.get(), fd_name.c_str());
  if (!kind || (*kind != "anon_inode:[pidfd]" && !kind->starts_with("pidfd:"))) return std::nullopt;

  std::ifstream info("/proc/self/fdinfo/" + fd_name);
  std::string line;
  while (std::getline(info, line)) {
    if (!line.starts_with("Pid:")) continue;
    std::string_view value(line);
    value.remove_prefix(4);
    while (!value.empty() && (value.front() == '\t' || value.front() == ' ')) value.remove_prefix(1);
    long pid = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pid);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return pid;
  }
  return std::nullopt;
}

bool still_the_process(const AuditToken& token) {
  const auto pid = pid_of_pidfd(token.pidfd);
  if (!pid || *pid != static_cast<long>(token.pid)) return false;
  return ::syscall(SYS_pidfd_send_signal, token.pidfd, 0, nullptr, 0) == 0;
}

}  // namespace

std::expected<Guest, std::int32_t> guest_of(const AuditToken& token) {
  if (token.pid <= 0 || token.pidfd < 0) return std::unexpected(status::no_such_process);
  const std::string folder = "/proc/" + std::to_string(token.pid);
  UniqueFd process(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!process || !still_the_process(token)) return std::unexpected(status::no_such_process);
  Guest guest;
  auto path = link_text(process.get(), "exe");
  guest.executable = UniqueFd(::openat(process.get(), "exe", O_RDONLY | O_CLOEXEC));
  if (!path || !guest.executable || !still_the_process(token))
    return std::unexpected(status::no_such_process);
  guest.path = std::move(*path);
  return guest;
}

std::int32_t check_guest(const Guest& guest, const Requirement& requirement, const PublicKey& anchor) {
  const auto bundle_path = bundle_of_executable(guest.path);
  if (!bundle_path) return status::not_in_a_bundle;
  auto bundle_fd = open_bundle(*bundle_path);
  if (!bundle_fd) return bundle_fd.error();
  auto bundle = verify_bundle(bundle_fd->get(), anchor);
  if (!bundle) return bundle.error();

  const std::string relative = "Contents/MacOS/" + std::filesystem::path(guest.path).filename().string();
  const auto& clients = bundle->seal.clients;
  const auto client =
      std::find_if(clients.begin(), clients.end(), [&](const Client& c) { return c.path == relative; });
  if (client == clients.end()) return status::not_a_client;
  const auto& entries = bundle->seal.entries;
  const auto entry =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == relative; });
  if (entry == entries.end()) return status::not_a_client;

  // What runs is what counts: the image the kernel executed, whatever the
  // path holds by now.
  auto running = digest_file(guest.executable.get(), nullptr, 0);
  if (!running || running->size != entry->size || running->digest != entry->digest)
    return status::not_a_client;

  const CodeFacts facts{client->identifier, bundle->anchored, bundle->seal.certificate.team,
                        bundle->short_version};
  return satisfies(facts, requirement) ? status::ok : status::requirement_not_met;
}

}  // namespace code_signing
