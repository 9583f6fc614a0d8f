// The least a whole process can do for the figures the benchmark scripts put
// beside the tool's:
//   floor write TARGET BYTES   writes the bytes of the file BYTES to a fresh
//                              file beside TARGET, syncs it, renames it over
//                              TARGET and syncs the folder;
//   floor read FILE...         reads each file whole into memory.
// System calls and the C library only, so that nothing but the work itself
// and a process's start is measured.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

struct Bytes {
  char* data = nullptr;
  std::size_t size = 0;
};

Bytes read_whole(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", path);
  struct stat seen {};
  if (::fstat(fd, &seen) != 0) fail("cannot stat", path);
  Bytes bytes{static_cast<char*>(std::malloc(static_cast<std::size_t>(seen.st_size) + 1)),
              static_cast<std::size_t>(seen.st_size)};
  if (bytes.data == nullptr) fail("no memory for", path);
  std::size_t done = 0;
  while (done < bytes.size) {
    const ssize_t n = ::read(fd, bytes.data + done, bytes.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read", path);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.size = done;
  ::close(fd);
  return bytes;
}

void write_beside(const char* target, const Bytes& bytes) {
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
  const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", temporary);
  std::size_t done = 0;
  while (done < bytes.size) {
    const ssize_t n = ::write(fd, bytes.data + done, bytes.size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot write", temporary);
    done += static_cast<std::size_t>(n);
  }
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
    write_beside(argv[2], read_whole(argv[3]));
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
    std::size_t total = 0;
    for (int i = 2; i < argc; ++i) total += read_whole(argv[i]).size;
    return total == 0 ? 1 : 0;
  }
  std::fprintf(stderr, "usage: floor write TARGET BYTES | floor read FILE...\n");
  return 2;
}
