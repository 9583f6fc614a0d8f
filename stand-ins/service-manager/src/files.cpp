#include "files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "hosts_base/io.hpp"

namespace service_manager::files {

std::string error_text(int error) {
  return std::system_category().message(error);
}

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

std::expected<std::string, std::string> read_regular(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::unexpected(error_text(errno));
  std::string bytes;
  std::expected<std::string, std::string> result;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result = std::unexpected(error_text(errno));
  } else if (!S_ISREG(info.st_mode)) {
    result = std::unexpected("not a regular file");
  } else {
    char buffer[4096];
    while (true) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = std::unexpected(error_text(errno));
        break;
      }
      if (got == 0) {
        result = std::move(bytes);
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
      if (bytes.size() > limit) {
        result = std::unexpected("larger than expected");
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

std::expected<void, std::string> replace(const std::filesystem::path& path, std::string_view bytes,
                                         unsigned mode) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(error_text(errno));
  int error = hosts_base::write_all(fd, bytes);
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return std::unexpected(error_text(error));
  }
  return {};
}

}  // namespace service_manager::files
