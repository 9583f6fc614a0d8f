/*
 * Wraps POSIX file calls so that failures come back as errno values and an open descriptor has one
 * owner. Reading goes from open_for_reading into read_all. An atomic write goes through keep:
 * create a temporary file, write, sync if asked, close, rename. That order keeps a partly written
 * file from standing under the final name. No state is kept between calls, so two writers must not
 * use one temporary name at once.
 */
#include "files.hpp"

#include "hosts_base/io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hosts_helper_core::write::files {

std::string os_text(int error) {
  return std::error_code(error, std::generic_category()).message();
}

int Descriptor::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  // Cleared whatever the result, so a second close, such as the destructor's, does nothing and
  // cannot hit a reused number.
  fd_ = -1;
  // An interrupted close has still released the descriptor on Linux and macOS.
  return result == 0 || errno == EINTR ? 0 : errno;
}

std::expected<Descriptor, int> open_for_reading(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  return Descriptor(fd);
}

std::expected<std::string, int> read_all(int fd) {
  struct stat info {};
  std::size_t expected_size = 0;
  // The size is only a hint: when it is unknown or zero, reading starts with room for one octet
  // and doubles.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) expected_size = static_cast<std::size_t>(info.st_size);
  std::string bytes;
  int error = 0;
  // Room for one octet more than the size, so a file that has not grown is
  // read in one pass and its end seen by the next read. The buffer is filled
  // straight from the file, never cleared first.
  for (std::size_t room = expected_size + 1; error == 0; room = bytes.size() * 2) {
    bool at_end = false;
    // A file of 100 octets gets room for 101; if it has grown past that, the next pass has room
    // for 202 and reads on after the 101 kept.
    const std::size_t kept = bytes.size();
    bytes.resize_and_overwrite(room, [&](char* data, std::size_t size) {
      std::size_t filled = kept;
      while (filled < size) {
        const ssize_t got = ::read(fd, data + filled, size - filled);
        if (got < 0) {
          if (errno == EINTR) continue;
          error = errno;
          break;
        }
        if (got == 0) {
          at_end = true;
          break;
        }
        filled += static_cast<std::size_t>(got);
      }
      return filled;
    });
    if (at_end) break;
  }
  if (error != 0) return std::unexpected(error);
  return bytes;
}

std::expected<std::string, int> read_file(const std::filesystem::path& path) {
  auto opened = open_for_reading(path);
  if (!opened) return std::unexpected(opened.error());
  return read_all(opened->get());
}

std::expected<void, int> write_all(int fd, std::string_view bytes) {
  if (const int error = hosts_base::write_all(fd, bytes); error != 0) return std::unexpected(error);
  return {};
}

std::expected<void, int> sync(int fd) {
#ifdef F_FULLFSYNC
  // A plain fsync on macOS may leave the data in the drive's cache.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return {};
#endif
  if (::fsync(fd) != 0) return std::unexpected(errno);
  return {};
}

std::expected<void, int> sync_folder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const auto name = folder.empty() ? std::filesystem::path(".") : folder;
  Descriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open()) return std::unexpected(errno);
  if (::fsync(fd.get()) != 0) return std::unexpected(errno);
  return {};
}

std::expected<void, int> make_folders(const std::filesystem::path& folder, mode_t mode) {
  if (folder.empty()) return {};
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return std::unexpected(ENOTDIR);
  }
  const auto parent = folder.parent_path();
  // The root is its own parent, which ends the climb.
  if (parent != folder) {
    if (auto made = make_folders(parent, mode); !made) return made;
  }
  if (::mkdir(folder.c_str(), mode) != 0) {
    // Someone else may have made the folder since the stat; that counts as success, and its mode
    // is left alone.
    if (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    return std::unexpected(errno);
  }
  // mkdir takes the umask off; the mode must not depend on it.
  if (::chmod(folder.c_str(), mode) != 0) return std::unexpected(errno);
  return sync_folder(parent);
}

std::expected<Descriptor, int> create_exclusively(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.is_open()) return std::unexpected(errno);
  // The umask may have taken bits off the mode given to open.
  if (::fchmod(fd.get(), 0644) != 0) {
    // Saved first, since the unlink may overwrite errno.
    const int error = errno;
    unlink_quietly(path);
    return std::unexpected(error);
  }
  return fd;
}

std::expected<void, int> keep(const std::filesystem::path& final, const std::filesystem::path& temporary,
                              std::string_view bytes, bool durable) {
  auto created = create_exclusively(temporary);
  if (!created) return std::unexpected(created.error());
  auto fail = [&](int error) -> std::expected<void, int> {
    created->close();
    unlink_quietly(temporary);
    return std::unexpected(error);
  };
  if (auto written = write_all(created->get(), bytes); !written) return fail(written.error());
  if (durable) {
    if (auto synced = sync(created->get()); !synced) return fail(synced.error());
  }
  // Closed before the rename, so that an error reported only at close still leaves the old file in
  // place.
  if (const int error = created->close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), final.c_str()) != 0) return fail(errno);
  // The new content is already in place here, so a failed folder sync is reported without undoing
  // the rename.
  if (durable) return sync_folder(final.parent_path());
  return {};
}

void unlink_quietly(const std::filesystem::path& path) {
  ::unlink(path.c_str());
}

}  // namespace hosts_helper_core::write::files
