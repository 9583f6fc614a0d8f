/*
 * Copies the path into a zeroed local socket address, taking only paths shorter than sun_path, so
 * that at least one zero octet remains to end the text.
 */
#include "hosts_base/unix_address.hpp"

#include <cstring>
#include <string>

namespace hosts_base {

std::optional<sockaddr_un> unix_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.empty() || text.size() >= sizeof(address.sun_path) || text.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

}  // namespace hosts_base
