// Finding the code a process runs, and checking it against its bundle.
//
// The token's pidfd pins the process. /proc/<pid> is opened first and the
// pidfd is asked afterwards whether that very process is still alive under
// that id: if it is, the /proc folder can only be that process's (a folder
// of an earlier holder of the id would have stopped answering). Whether it
// is alive is asked again after the executable has been opened.
//
// The token's image pins the program the process ran when it was pinned: a
// process that has executed another program since then (and so may have
// sent what it sent as a different program) is no longer the one pinned.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "digest_file.hpp"
#include "hosts_base/pages.hpp"
#include "keeping.hpp"

namespace code_signing {
namespace {

std::optional<std::string> link_text(int folder, const char* name) {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlinkat(folder, name, buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// A small /proc file read whole from its start; empty when it cannot be.
std::string read_small(int fd) {
  std::string text;
  std::array<char, 4096> buffer;
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || text.size() > (1u << 24)) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    offset += got;
  }
  return text;
}

std::string read_small_at(int folder, const char* name) {
  UniqueFd file(::openat(folder, name, O_RDONLY | O_CLOEXEC));
  return file ? read_small(file.get()) : std::string();
}

// The process id a pidfd refers to, as the kernel reports it now: -1 once
// the process has ended.
std::optional<long> pid_of_pidfd(int pidfd) {
  const std::string fd_name = std::to_string(pidfd);
  UniqueFd fds(::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fds) return std::nullopt;
  const auto kind = link_text(fds.get(), fd_name.c_str());
  if (!kind || (*kind != "anon_inode:[pidfd]" && !kind->starts_with("pidfd:"))) return std::nullopt;

  const std::string info = read_small_at(AT_FDCWD, ("/proc/self/fdinfo/" + fd_name).c_str());
  std::string_view rest(info);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.starts_with("Pid:")) continue;
    line.remove_prefix(4);
    while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
    long pid = 0;
    const auto [at, error] = std::from_chars(line.data(), line.data() + line.size(), pid);
    if (error != std::errc() || at != line.data() + line.size()) return std::nullopt;
    return pid;
  }
  return std::nullopt;
}

// Whether the pinned process has not ended. Enough once its pidfd is known to
// be a pidfd of that id: which process a pidfd refers to never changes.
bool still_alive(const AuditToken& token) {
  return ::syscall(SYS_pidfd_send_signal, token.pidfd, 0, nullptr, 0) == 0;
}

bool still_the_process(const AuditToken& token) {
  const auto pid = pid_of_pidfd(token.pidfd);
  if (!pid || *pid != static_cast<long>(token.pid)) return false;
  return still_alive(token);
}

// The pinned image still reads, and reads as the process's image does now.
bool still_the_image(const Guest& guest) {
  const std::string pinned = read_small(guest.token.image);
  return !pinned.empty() && pinned == read_small_at(guest.process.get(), "auxv");
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

bool traced(int process) {
  const std::string text = read_small_at(process, "status");
  const std::size_t at = text.find("\nTracerPid:");
  if (at == std::string::npos) return true;
  std::size_t digit = text.find_first_not_of(" \t", at + 11);
  return digit == std::string::npos || text[digit] != '0';
}

std::string_view next_field(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = line.find(' ');
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  return field;
}

template <typename Number>
bool hex_number(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

// What an executable mapping maps. The fixed page of system calls lies above
// the process's own addresses, beyond its page tables and the page map.
enum class Mapped { Foreign, Trusted, FixedSystemPage };

// One executable mapping: the kernel's vDSO, the running executable itself,
// or a regular file of root's that only root can write, found at its path
// as the very file mapped.
Mapped mapping_of(std::string_view line, const struct stat& executable) {
  std::string_view rest = line;
  next_field(rest);  // addresses
  next_field(rest);  // permissions
  next_field(rest);  // offset
  const std::string_view device = next_field(rest);
  const std::string_view inode_text = next_field(rest);
  std::uint64_t inode = 0;
  const auto parsed = std::from_chars(inode_text.data(), inode_text.data() + inode_text.size(), inode);
  if (parsed.ec != std::errc() || parsed.ptr != inode_text.data() + inode_text.size()) return Mapped::Foreign;
  const std::size_t start = rest.find_first_not_of(' ');
  const std::string_view path = start == std::string_view::npos ? std::string_view() : rest.substr(start);
  if (inode == 0) {
    if (path == "[vdso]") return Mapped::Trusted;
    return path == "[vsyscall]" ? Mapped::FixedSystemPage : Mapped::Foreign;
  }
  const std::size_t colon = device.find(':');
  unsigned major_number = 0;
  unsigned minor_number = 0;
  if (colon == std::string_view::npos || !hex_number(device.substr(0, colon), major_number) ||
      !hex_number(device.substr(colon + 1), minor_number))
    return Mapped::Foreign;
  const auto is_the_mapped_file = [&](const struct stat& file) {
    return file.st_ino == inode && major(file.st_dev) == major_number && minor(file.st_dev) == minor_number;
  };
  if (is_the_mapped_file(executable)) return Mapped::Trusted;
  struct stat file {};
  if (path.empty() || path.front() != '/' || ::stat(std::string(path).c_str(), &file) != 0)
    return Mapped::Foreign;
  const bool trusted =
      is_the_mapped_file(file) && S_ISREG(file.st_mode) && file.st_uid == 0 && (file.st_mode & 022) == 0;
  return trusted ? Mapped::Trusted : Mapped::Foreign;
}

// Whether a range of executable mapping holds pages the kernel did not read
// from its file: written to since (copied on write), resident or swapped
// out. Code that holds any was put there by the process, whatever file the
// mapping names. The page map has one entry of 64 bits per page: bit 63
// present, bit 62 swapped out, bit 61 a page of a file (or shared memory).
// Only the code's own ranges are walked, where the kernel's per-mapping
// summary would walk the whole address space and print it as text.
bool holds_own_pages(int page_map, std::uint64_t start, std::uint64_t end) {
  const std::uint64_t page = hosts_base::page_octets();
  constexpr std::uint64_t present = 1ULL << 63;
  constexpr std::uint64_t swapped = 1ULL << 62;
  constexpr std::uint64_t of_a_file = 1ULL << 61;
  std::array<std::uint64_t, 512> entries;
  for (std::uint64_t at = start / page; at < end / page;) {
    const std::uint64_t count = std::min<std::uint64_t>(entries.size(), end / page - at);
    const ssize_t got = ::pread(page_map, entries.data(), count * sizeof entries[0],
                                static_cast<off_t>(at * sizeof entries[0]));
    if (got < 0 && errno == EINTR) continue;
    // Unreadable, or cut short: nothing is known of those pages.
    if (got <= 0 || got % sizeof entries[0] != 0) return true;
    const std::uint64_t read = static_cast<std::uint64_t>(got) / sizeof entries[0];
    for (std::uint64_t i = 0; i < read; ++i) {
      const std::uint64_t entry = entries[i];
      if ((entry & swapped) != 0 || ((entry & present) != 0 && (entry & of_a_file) == 0)) return true;
    }
    at += read;
  }
  return false;
}

bool maps_only_trusted_code(const Guest& guest) {
  struct stat executable {};
  if (::fstat(guest.executable.get(), &executable) != 0) return false;
  const std::string maps = read_small_at(guest.process.get(), "maps");
  if (maps.empty()) return false;
  UniqueFd page_map;
  std::size_t start = 0;
  while (start < maps.size()) {
    std::size_t end = maps.find('\n', start);
    if (end == std::string::npos) end = maps.size();
    const std::string_view line(maps.data() + start, end - start);
    start = end + 1;
    std::string_view rest = line;
    const std::string_view addresses = next_field(rest);
    const std::string_view permissions = next_field(rest);
    if (permissions.size() < 3 || permissions[2] != 'x') continue;
    const Mapped mapped = mapping_of(line, executable);
    if (mapped == Mapped::Foreign) return false;
    if (mapped == Mapped::FixedSystemPage) continue;
    const std::size_t dash = addresses.find('-');
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    if (dash == std::string_view::npos || !hex_number(addresses.substr(0, dash), from) ||
        !hex_number(addresses.substr(dash + 1), to) || to < from)
      return false;
    if (!page_map) page_map = UniqueFd(::openat(guest.process.get(), "pagemap", O_RDONLY | O_CLOEXEC));
    if (!page_map || holds_own_pages(page_map.get(), from, to)) return false;
  }
  return true;
}

// Asks a pidfd for a namespace of its process (kernels from 6.11 on).
constexpr unsigned long pidfd_pid_namespace = _IO(0xFF, 5);
constexpr unsigned long pidfd_user_namespace = _IO(0xFF, 9);

}  // namespace

std::int32_t check_namespaces(const AuditToken& token) {
  if (token.pid <= 0 || token.pidfd < 0) return status::no_such_process;
  struct Kind {
    const char* name;
    unsigned long request;
  };
  static constexpr Kind kinds[] = {{"pid", pidfd_pid_namespace}, {"user", pidfd_user_namespace}};
  UniqueFd process;
  for (const Kind& kind : kinds) {
    const std::string name = std::string("ns/") + kind.name;
    struct stat own {};
    if (::stat(("/proc/self/" + name).c_str(), &own) != 0) return status::foreign_namespace;
    struct stat theirs {};
    const UniqueFd asked(::ioctl(token.pidfd, kind.request, 0));
    if (asked) {
      if (::fstat(asked.get(), &theirs) != 0) return status::foreign_namespace;
    } else if (errno == ESRCH) {
      return status::no_such_process;
    } else {
      // A kernel that does not answer it: the /proc folder, opened before the
      // pidfd is asked whether its process still lives.
      if (!process) process = UniqueFd(::open(("/proc/" + std::to_string(token.pid)).c_str(),
                                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!process || ::fstatat(process.get(), name.c_str(), &theirs, 0) != 0) return status::no_such_process;
    }
    if (theirs.st_ino != own.st_ino || theirs.st_dev != own.st_dev) return status::foreign_namespace;
  }
  if (process && !still_the_process(token)) return status::no_such_process;
  return status::ok;
}

std::expected<Guest, std::int32_t> guest_of(const AuditToken& token) {
  if (token.pid <= 0 || token.pidfd < 0) return std::unexpected(status::no_such_process);
  const std::string folder = "/proc/" + std::to_string(token.pid);
  Guest guest;
  guest.token = token;
  guest.process = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!guest.process || !still_the_process(token)) return std::unexpected(status::no_such_process);
  auto path = link_text(guest.process.get(), "exe");
  guest.executable = UniqueFd(::openat(guest.process.get(), "exe", O_RDONLY | O_CLOEXEC));
  if (!path || !guest.executable || !still_alive(token)) return std::unexpected(status::no_such_process);
  if (token.image < 0 || !still_the_image(guest)) return std::unexpected(status::replaced_since_pinned);
  guest.path = std::move(*path);
  return guest;
}

std::int32_t check_guest(const Guest& guest, std::span<const Requirement> requirements,
                         const PublicKey& anchor, KeptDigests* kept) {
  // Whatever kept digests there were, none is left behind by a check that
  // does not pass.
  std::optional<Keeping> keeping;
  if (kept != nullptr) keeping.emplace(*kept, guest.token);
  const auto bundle_path = bundle_of_executable(guest.path);
  if (!bundle_path) return status::not_in_a_bundle;
  // The process as it runs, before anything on disk.
  if (const std::int32_t where = check_namespaces(guest.token); where != status::ok) return where;
  if (traced(guest.process.get())) return status::being_traced;
  if (!maps_only_trusted_code(guest)) return status::foreign_code;
  auto bundle_fd = open_bundle(*bundle_path);
  if (!bundle_fd) return bundle_fd.error();

  const std::string relative = "Contents/MacOS/" + std::filesystem::path(guest.path).filename().string();
  const Client* client = nullptr;
  const auto facts_of = [&](const SealedBundle& bundle, const Seal& seal) {
    return CodeFacts{client->identifier, bundle.anchored, seal.certificate.team, bundle.short_version};
  };
  const auto meets_any = [&](const CodeFacts& facts, bool (*meets)(const CodeFacts&, const Requirement&)) {
    return std::any_of(requirements.begin(), requirements.end(),
                       [&](const Requirement& requirement) { return meets(facts, requirement); });
  };
  const Vetting vetting{
      .seal =
          [&](const Seal& seal, bool anchored) {
            const auto found = std::find_if(seal.clients.begin(), seal.clients.end(),
                                            [&](const Client& c) { return c.path == relative; });
            if (found == seal.clients.end()) return status::not_a_client;
            client = &*found;
            const CodeFacts facts{client->identifier, anchored, seal.certificate.team, std::nullopt};
            return meets_any(facts, could_satisfy) ? status::ok : status::requirement_not_met;
          },
      .contents =
          [&](const SealedBundle& bundle, std::vector<KnownFile>& known) {
            if (!meets_any(facts_of(bundle, bundle.seal), satisfies)) return status::requirement_not_met;
            const auto& entries = bundle.seal.entries;
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](const Entry& e) { return e.path == relative; });
            if (entry == entries.end()) return status::not_a_client;
            // What runs is what counts: the image the kernel executed,
            // whatever the path holds by now. Hashed once; the bundle's file
            // is that same file unless it was replaced since.
            auto running = keeping ? keeping->digest(guest.executable.get(), nullptr, 0)
                                   : digest_file(guest.executable.get(), nullptr, 0);
            if (!running || running->size != entry->size || running->digest != entry->digest) {
              // The sealed file itself is altered, or something else runs.
              struct stat there {};
              const bool same_file =
                  running &&
                  ::fstatat(bundle_fd->get(), relative.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                  there.st_ino == running->inode && there.st_dev == running->device;
              return same_file ? status::contents_altered : status::not_a_client;
            }
            known.push_back({running->device, running->inode, running->size, running->digest});
            return status::ok;
          },
      .keeping = keeping ? &*keeping : nullptr,
      .hashed_by_contents = identity_of(guest.executable.get())};
  // The seal names the client; the requirements stand on the clauses of the
  // running client's identity.
  auto bundle = verify_bundle(bundle_fd->get(), anchor, vetting);
  if (!bundle) return bundle.error();
  // The process may have moved on while its bundle was read.
  if (!still_alive(guest.token) || !still_the_image(guest)) return status::replaced_since_pinned;
  if (keeping) keeping->passed();
  return status::ok;
}

}  // namespace code_signing
