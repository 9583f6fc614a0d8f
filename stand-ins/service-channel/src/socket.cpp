/*
 * Maps a service name to its socket's path, "helper" to /run/helper.sock, stopping on names that
 * would not be one file there.
 */
#include "service_channel/socket.hpp"

#include <string>

#include "hosts_base/stop.hpp"

namespace service_channel {

std::filesystem::path socket_path(std::string_view name) {
  // A null would cut the path short in system calls.
  if (name.find('\0') != std::string_view::npos) hosts_base::stop("no interior null in a key of ours");
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
    hosts_base::stop("a service name of ours names one file in /run");
  }
  return std::filesystem::path("/run") / (std::string(name) + ".sock");
}

}  // namespace service_channel
