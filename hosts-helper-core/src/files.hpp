#pragma once
// The POSIX file steps the safe write is made of. Every failure is the
// errno value of the call that failed.

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace hosts_helper_core::write::files {

// The system's text for an errno value.
std::string os_text(int error);

// An open descriptor, closed when the value goes away.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes now; returns the errno of a failed close, or 0.
  int close();

 private:
  int fd_;
};

// Opens a file for reading without following a final symbolic link and
// without blocking on a special file.
std::expected<Descriptor, int> open_for_reading(const std::filesystem::path& path);

// Reads everything from the descriptor's current position.
std::expected<std::string, int> read_all(int fd);

// Reads a whole regular file, never through a final symbolic link.
std::expected<std::string, int> read_file(const std::filesystem::path& path);

// Writes everything, repeating partial and interrupted writes.
std::expected<void, int> write_all(int fd, std::string_view bytes);

// Forces the file's content to permanent storage.
std::expected<void, int> sync(int fd);

// Syncs a folder, which makes the names created or renamed in it durable.
std::expected<void, int> sync_folder(const std::filesystem::path& folder);

// Creates the folder and every missing ancestor with exactly this mode; an
// existing folder is fine. The parent of each new folder is synced, so the
// new folder survives a crash.
std::expected<void, int> make_folders(const std::filesystem::path& folder, mode_t mode);

// Creates a new file of exactly mode 0644 for writing. A stale file (or link)
// of that name is unlinked first, and the new one is created exclusively and
// never through a link, so nobody can plant a name that root writes through.
std::expected<Descriptor, int> create_exclusively(const std::filesystem::path& path);

// Writes the bytes into a new file at `temporary`, optionally syncs it, and
// renames it to `final`; the temporary file is deleted when anything fails.
// With `durable`, the folder is synced after the rename too.
std::expected<void, int> keep(const std::filesystem::path& final, const std::filesystem::path& temporary,
                              std::string_view bytes, bool durable);

// Deletes a file, ignoring every failure.
void unlink_quietly(const std::filesystem::path& path);

}  // namespace hosts_helper_core::write::files
