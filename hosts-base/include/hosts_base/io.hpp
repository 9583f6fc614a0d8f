#pragma once
// The file layer every component shares: an owner of a descriptor, reading
// a whole file, writing one atomically or in place, and the system's words
// for an error. Every failure is the errno value of the call that failed.

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace hosts_base {

// Stands for "there is a file, but not a regular one" (a FIFO, a device, a
// socket) where an errno value is expected; a folder is EISDIR.
inline constexpr int not_a_regular_file = -1;

// The system's words for an errno value (or for not_a_regular_file).
std::string error_text(int error);

// An open descriptor, closed when its owner goes away.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  explicit operator bool() const { return is_open(); }
  // Closes now and returns the errno of a failed close, or 0: a write may
  // show its failure only here.
  int close();
  // Closes now, whatever comes of it.
  void reset() { close(); }

 private:
  int fd_;
};

// Whether a symbolic link at the path's last component is followed.
enum class Links { Follow, Refuse };

// The regular file at the path, opened to read as read_file opens it.
std::expected<Fd, int> open_regular(const std::filesystem::path& path, Links links = Links::Refuse);

// What one read gives from the descriptor's position into the room, at most
// its size; 0 at the file's end. An interrupted read is repeated.
std::expected<std::size_t, int> read_some(int fd, std::span<char> room);

// The whole content of the regular file at the path. The open never blocks
// on a FIFO and never takes a terminal as the controlling one; with
// Links::Refuse a link at the path is ELOOP. Anything there but a regular
// file is EISDIR for a folder and not_a_regular_file otherwise; more than
// `limit` octets is EFBIG.
std::expected<std::string, int> read_file(const std::filesystem::path& path, Links links = Links::Refuse,
                                          std::size_t limit = std::numeric_limits<std::size_t>::max());

// Writes every byte, repeating partial and interrupted writes. Returns 0, or
// the errno of the first other failure (EIO for a write that takes nothing).
// The whole text goes to one write call first, so short lines written from
// several threads stay whole.
int write_all(int fd, std::string_view bytes);

// Writes the pieces one after another, as write_all would their joined text,
// gathered into as few calls as the system takes; nothing is joined first.
int write_all(int fd, std::span<const std::string_view> pieces);

// Forces the file's content to permanent storage (a full flush where the
// system offers one: a plain fsync on macOS may leave it in the drive's cache).
std::expected<void, int> sync(int fd);

// Syncs a folder, which makes the names created or renamed in it durable.
std::expected<void, int> sync_folder(const std::filesystem::path& folder);

// Creates the folder and every missing ancestor with exactly this mode; an
// existing folder is fine. The parent of each new folder is synced, so the
// new folder survives a crash.
std::expected<void, int> make_folders(const std::filesystem::path& folder, mode_t mode);

// Creates a new file of exactly this mode for writing. A stale file (or
// link) of that name is unlinked first, and the new one is created
// exclusively and never through a link, so nobody can plant a name that the
// writer writes through.
std::expected<Fd, int> create_new(const std::filesystem::path& path, mode_t mode);

// How write_atomically goes about it.
struct Atomically {
  std::filesystem::path temporary;  // beside the file, in the same folder
  mode_t mode = 0666;               // as the file-creation mask allows...
  bool exact_mode = false;          // ...or exactly this mode
  bool sync = true;                 // the content reaches the disk before the rename
  bool sync_folder = false;         // and the rename itself after it
};

// Writes the bytes into a new temporary file and renames it over the path,
// so the path holds either the old content or the new. The temporary file
// is deleted when anything fails.
std::expected<void, int> write_atomically(const std::filesystem::path& path, std::string_view bytes,
                                          const Atomically& how);

// How write_in_place goes about it.
struct InPlace {
  mode_t mode = 0666;                 // a new file's mode, as the mask allows
  Links links = Links::Follow;        // whether a link at the path is written through
  bool must_be_new = false;           // EEXIST when something is there already
  std::optional<mode_t> then_mode{};  // set exactly once the content is written
};

// Writes the bytes over the file at the path: created when missing,
// truncated otherwise. No temporary file and no sync.
std::expected<void, int> write_in_place(const std::filesystem::path& path, std::string_view bytes,
                                        const InPlace& how = {});

}  // namespace hosts_base
