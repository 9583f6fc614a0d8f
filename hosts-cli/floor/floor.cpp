// The least a whole process can do for the figures the benchmark scripts put
// beside the tool's:
//   floor write TARGET BYTES   writes the bytes of the file BYTES to a fresh
//                              file beside TARGET, syncs it, renames it over
//                              TARGET and syncs the folder;
//   floor read FILE...         reads each file to its end.
// System calls and the C library only, and the bytes pass through one small
// buffer, so that nothing but the work itself and a process's start is
// measured.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char buffer[128 * 1024];

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

int open_to_read(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", path);
  return fd;
}

// The next piece of the file in the buffer; 0 at its end.
std::size_t next_piece(int fd, const char* path) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail("cannot read", path);
  }
}

void write_all(int fd, std::size_t size, const char* path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot write", path);
    done += static_cast<std::size_t>(n);
  }
}

void write_beside(const char* target, const char* source) {
  char folder[4096];
  char temporary[4200];
  const char* slash = std::strrchr(target, '/');
  if (slash == nullptr) {
    std::strcpy(folder, ".");
  } else {
    const auto length = static_cast<int>(slash == target ? 1 : slash - target);
    std::snprintf(folder, sizeof folder, "%.*s", length, target);
  }
  std::snprintf(temporary, sizeof temporary, "%s/.floor.%d", folder, static_cast<int>(::getpid()));
  const int in = open_to_read(source);
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", temporary);
  while (const std::size_t size = next_piece(in, source)) write_all(fd, size, temporary);
  ::close(in);
  if (::fsync(fd) != 0) fail("cannot sync", temporary);
  if (::close(fd) != 0) fail("cannot close", temporary);
  if (::rename(temporary, target) != 0) fail("cannot rename over", target);
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) fail("cannot sync", folder);
  ::close(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
    write_beside(argv[2], argv[3]);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
    std::size_t total = 0;
    for (int i = 2; i < argc; ++i) {
      const int fd = open_to_read(argv[i]);
      while (const std::size_t size = next_piece(fd, argv[i])) total += size;
      ::close(fd);
    }
    return total == 0 ? 1 : 0;
  }
  std::fprintf(stderr, "usage: floor write TARGET BYTES | floor read FILE...\n");
  return 2;
}
