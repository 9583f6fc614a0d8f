/*
 * Decides which names may become file names, and replaces whole files by way of a temporary one,
 * turning an error number into text.
 */
#include "files.hpp"

#include <unistd.h>

#include "hosts_base/io.hpp"

namespace service_manager::files {

bool is_plain_name(std::string_view name) {
  // Refusing a leading dot also rules out "." and "..". The limit of 200 leaves room for suffixes
  // below the usual 255 bytes of a file name.
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

std::expected<void, std::string> replace(const std::filesystem::path& path, std::string_view bytes,
                                         unsigned mode) {
  // The process's number keeps two writers of one file apart.
  auto temporary = path;
  // Appended, not joined, so the temporary lies in the same folder: process 42 replacing "x"
  // writes "x.42.writing".
  temporary += "." + std::to_string(::getpid()) + ".writing";
  const hosts_base::Atomically how{
      .temporary = temporary, .mode = static_cast<mode_t>(mode), .exact_mode = true, .sync = false};
  if (auto written = hosts_base::write_atomically(path, bytes, how); !written) {
    return std::unexpected(hosts_base::error_text(written.error()));
  }
  return {};
}

}  // namespace service_manager::files
