/*
 * Wraps POSIX file calls so that a failure comes back as an errno value. Reading goes from
 * open_regular, which checks the file's type on the open descriptor, to read_all, which grows one
 * buffer through read_some until a read gives 0. Both write_all overloads end in one writev loop.
 * write_atomically starts from open_fresh or create_new and keeps a fixed order of write, sync,
 * close and rename, while write_in_place opens the target itself. Calls share no state but errno,
 * which has to be read or saved before another system call can change it.
 */
#include "hosts_base/io.hpp"
#include "hosts_base/pages.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <system_error>

namespace hosts_base {

std::string error_text(int error) {
  if (error == not_a_regular_file) return "not a regular file";
  return std::generic_category().message(error);
}

int Fd::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  fd_ = -1;
  // An interrupted close has still released the descriptor on Linux and macOS.
  return result == 0 || errno == EINTR ? 0 : errno;
}

namespace {

// Everything from the descriptor's current position.
std::expected<std::string, int> read_all(int fd, std::size_t limit) {
  struct stat info {};
  // The size is only a hint for the first buffer: a failed fstat or a size of 0 still leads to
  // reading until the end is seen.
  std::size_t expected_size = 0;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) expected_size = static_cast<std::size_t>(info.st_size);
  if (expected_size > limit) return std::unexpected(EFBIG);
  std::string bytes;
  int error = 0;
  // Room for one octet more than the size, so a file that has not grown is
  // read in one pass and its end seen by the next read. The buffer is filled
  // straight from the file, never cleared first.
  for (std::size_t room = expected_size + 1; error == 0; room = bytes.size() * 2) {
    bool at_end = false;
    const std::size_t kept = bytes.size();
    // The octets already read survive the resize, and the returned count becomes the new size. A
    // file of 10 octets gets room for 11: one read gives 10, the next asks for 1 and gets 0. Had
    // it grown, all 11 would be filled and the next round would have room for 22.
    bytes.resize_and_overwrite(room, [&](char* data, std::size_t size) {
      hosts_base::ready_to_fill(data + kept, size - kept);
      std::size_t filled = kept;
      while (filled < size) {
        const auto got = read_some(fd, std::span(data + filled, size - filled));
        if (!got) {
          error = got.error();
          break;
        }
        if (*got == 0) {
          at_end = true;
          break;
        }
        filled += *got;
      }
      return filled;
    });
    // The check before the loop saw only the reported size; this one catches a file that turned
    // out longer.
    if (bytes.size() > limit) return std::unexpected(EFBIG);
    if (at_end) break;
  }
  if (error != 0) return std::unexpected(error);
  return bytes;
}

}  // namespace

std::expected<Fd, int> open_regular(const std::filesystem::path& path, Links links) {
  const int no_follow = links == Links::Refuse ? O_NOFOLLOW : 0;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that fstat can then
  // refuse it. Asking the descriptor rather than the path means the type checked is that of the
  // file really opened.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | no_follow));
  if (!fd) return std::unexpected(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(errno);
  if (S_ISDIR(info.st_mode)) return std::unexpected(EISDIR);
  if (!S_ISREG(info.st_mode)) return std::unexpected(not_a_regular_file);
  return fd;
}

// An empty room would also give 0 and look like the file's end, so callers pass at least one octet
// of room.
std::expected<std::size_t, int> read_some(int fd, std::span<char> room) {
  for (;;) {
    const ssize_t got = ::read(fd, room.data(), room.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::unexpected(errno);
  }
}

std::expected<std::string, int> read_file(const std::filesystem::path& path, Links links, std::size_t limit) {
  const auto fd = open_regular(path, links);
  if (!fd) return std::unexpected(fd.error());
  return read_all(fd->get(), limit);
}

int write_all(int fd, std::string_view bytes) {
  return write_all(fd, std::span(&bytes, 1));
}

int write_all(int fd, std::span<const std::string_view> pieces) {
  // At most this many pieces go to one call; a call takes at most IOV_MAX.
  constexpr std::size_t gathered = 64;
  static_assert(gathered <= IOV_MAX);
  std::array<iovec, gathered> vectors{};
  std::size_t next = 0;  // the first piece not written whole
  std::size_t done = 0;  // octets of it written already
  for (;;) {
    // Steps over finished and empty pieces, so the piece at `next` has octets left and the call
    // below gets at least one vector. When there is nothing to write, the function returns 0
    // without any system call.
    while (next < pieces.size() && done == pieces[next].size()) {
      ++next;
      done = 0;
    }
    if (next == pieces.size()) return 0;
    std::size_t count = 0;
    // Rebuilt on each round from `next` and `done`, so an interrupted call is simply repeated and
    // a partial one goes on where it stopped. Empty pieces take no slot.
    for (std::size_t i = next; i < pieces.size() && count < gathered; ++i) {
      const auto piece = i == next ? pieces[i].substr(done) : pieces[i];
      if (piece.empty()) continue;
      vectors[count++] = iovec{const_cast<char*>(piece.data()), piece.size()};
    }
    const ssize_t written = ::writev(fd, vectors.data(), static_cast<int>(count));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    // Moves the position on by what was taken. With pieces "abc" and "defg" and 5 octets written,
    // the first piece uses up 3, the other 2 become `done`, and the next call sends "fg".
    for (auto left = static_cast<std::size_t>(written); left > 0;) {
      const std::size_t rest = pieces[next].size() - done;
      if (left < rest) {
        done += left;
        left = 0;
      } else {
        left -= rest;
        ++next;
        done = 0;
      }
    }
  }
}

std::expected<void, int> sync(int fd) {
#ifdef F_FULLFSYNC
  // A file system may refuse the full flush; the plain fsync below is then the fallback and
  // decides the result.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return {};
#endif
  if (::fsync(fd) != 0) return std::unexpected(errno);
  return {};
}

std::expected<void, int> sync_folder(const std::filesystem::path& folder) {
  // The parent path of a bare file name is empty and means the current folder.
  const auto name = folder.empty() ? std::filesystem::path(".") : folder;
  const Fd fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return std::unexpected(errno);
  if (::fsync(fd.get()) != 0) return std::unexpected(errno);
  return {};
}

std::expected<void, int> make_folders(const std::filesystem::path& folder, mode_t mode) {
  if (folder.empty()) return {};
  struct stat info {};
  // stat follows links, so a link to a folder counts as an existing folder. Its mode is left
  // alone.
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return std::unexpected(ENOTDIR);
  }
  const auto parent = folder.parent_path();
  // The recursion ends at an existing folder, at the empty parent of a relative path, or at the
  // root, which is its own parent.
  if (parent != folder) {
    if (auto made = make_folders(parent, mode); !made) return made;
  }
  if (::mkdir(folder.c_str(), mode) != 0) {
    // Somebody else may have created the folder since the stat above, or the path ends in a slash
    // and the parent step has just made it: for "a/b/" the parent is "a/b".
    if (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    return std::unexpected(errno);
  }
  // mkdir takes the umask off; the mode must not depend on it.
  if (::chmod(folder.c_str(), mode) != 0) return std::unexpected(errno);
  return sync_folder(parent);
}

namespace {

// A fresh file, never one reached through a link: a stale name is unlinked
// and the new one created exclusively, with the mode as the mask allows.
std::expected<Fd, int> open_fresh(const std::filesystem::path& path, mode_t mode) {
  // A missing name is the normal case. Should one appear again before the open, O_EXCL makes that
  // fail with EEXIST.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd) return std::unexpected(errno);
  return fd;
}

}  // namespace

std::expected<Fd, int> create_new(const std::filesystem::path& path, mode_t mode) {
  auto fd = open_fresh(path, mode);
  // The open's mode passes through the umask: 0666 under a umask of 022 gives 0644, and fchmod
  // then sets the full 0666.
  if (fd && ::fchmod(fd->get(), mode) != 0) {
    // Saved first, as the unlink may change errno.
    const int error = errno;
    ::unlink(path.c_str());
    return std::unexpected(error);
  }
  return fd;
}

std::expected<void, int> write_atomically(const std::filesystem::path& path, std::string_view bytes,
                                          const Atomically& how) {
  auto created = how.exact_mode ? create_new(how.temporary, how.mode) : open_fresh(how.temporary, how.mode);
  if (!created) return std::unexpected(created.error());
  // The error arrives by value, so closing and unlinking cannot overwrite it. After the close
  // further down, the reset finds no descriptor and does nothing.
  auto fail = [&](int error) -> std::expected<void, int> {
    created->reset();
    ::unlink(how.temporary.c_str());
    return std::unexpected(error);
  };
  if (const int error = write_all(created->get(), bytes); error != 0) return fail(error);
  if (how.sync) {
    if (auto synced = sync(created->get()); !synced) return fail(synced.error());
  }
  // Closed before the rename, because a write error that shows only at the close must still leave
  // the old file in place.
  if (const int error = created->close(); error != 0) return fail(error);
  if (::rename(how.temporary.c_str(), path.c_str()) != 0) return fail(errno);
  // A failure here is reported although the path already holds the new content.
  if (how.sync_folder) return sync_folder(path.parent_path());
  return {};
}

std::expected<void, int> write_in_place(const std::filesystem::path& path, std::string_view bytes,
                                        const InPlace& how) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_EXCL together with O_CREAT also refuses a link at the path, even with Links::Follow.
  flags |= how.must_be_new ? O_EXCL : O_TRUNC;
  if (how.links == Links::Refuse) flags |= O_NOFOLLOW;
  Fd fd(::open(path.c_str(), flags, how.mode));
  if (!fd) return std::unexpected(errno);
  if (const int error = write_all(fd.get(), bytes); error != 0) return std::unexpected(error);
  // Goes through the open descriptor, so a mode without write permission does not hinder the
  // writing, and a file that existed before gets it too.
  if (how.then_mode && ::fchmod(fd.get(), *how.then_mode) != 0) return std::unexpected(errno);
  if (const int error = fd.close(); error != 0) return std::unexpected(error);
  return {};
}

}  // namespace hosts_base
