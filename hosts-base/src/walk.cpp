/*
 * Opens absolute paths while refusing symbolic links in every component. open_without_links
 * rejects unsuitable paths, tries openat2 and falls back to walking from the root, where each
 * folder's descriptor is the base for opening the next name. Both ways add O_CLOEXEC.
 */
#include "hosts_base/walk.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace hosts_base {
namespace {

// Has to wrap the open call directly, as errno is read here.
std::expected<Fd, int> opened(int fd) {
  if (fd < 0) return std::unexpected(errno);
  return Fd(fd);
}

// The kernel's own walk; ENOSYS (or a filter's EPERM) where it has none.
std::expected<Fd, int> open_in_one_step(const std::filesystem::path& path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return opened(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how)));
}

// A link where a folder or the file was expected reads as ELOOP, whatever
// the open said of it.
int as_link_or(int error, int folder, const std::string& name) {
  // Opening a link with O_DIRECTORY and O_NOFOLLOW can report ENOTDIR, which would hide the
  // reason.
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) return ELOOP;
  return error;
}

std::expected<Fd, int> open_component_by_component(const std::filesystem::path& path, int flags, mode_t mode) {
  auto folder = opened(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return folder;
  std::filesystem::path::const_iterator part = path.begin();
  ++part;  // the root
  std::string name;
  for (; part != path.end(); ++part) {
    const std::string next = part->string();
    if (next.empty()) continue;
    // Opening lags one name behind, because the last name needs the caller's flags. For "/a/b",
    // reaching "b" opens "a" as a folder, and "b" is left for after the loop.
    if (!name.empty()) {
      auto inner = opened(::openat(folder->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!inner) return std::unexpected(as_link_or(inner.error(), folder->get(), name));
      folder = std::move(inner);
    }
    name = next;
  }
  // The path was the root alone.
  if (name.empty()) return opened(::open("/", flags | O_CLOEXEC));
  auto file = opened(::openat(folder->get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file) return std::unexpected(as_link_or(file.error(), folder->get(), name));
  return file;
}

}  // namespace

std::expected<Fd, int> open_without_links(const std::filesystem::path& path, int flags, mode_t mode) {
  if (!path.is_absolute()) return std::unexpected(EINVAL);
  for (const auto& part : path)
    if (part == "..") return std::unexpected(EINVAL);
  auto file = open_in_one_step(path, flags, mode);
  // EPERM may also be the file's own answer; the second walk then gives its own result.
  if (file || (file.error() != ENOSYS && file.error() != EPERM)) return file;
  return open_component_by_component(path, flags, mode);
}

std::expected<Fd, int> open_folder_without_links(const std::filesystem::path& folder) {
  return open_without_links(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace hosts_base
