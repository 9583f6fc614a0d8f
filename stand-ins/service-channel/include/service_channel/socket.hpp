#pragma once
// Where a named service listens, and the kernel's word on who is at the other
// end of a connection.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace service_channel {

// The socket of the service with this name: /run/<name>.sock, where the
// service manager would put it. The name is one of our constants; one that
// could lead out of /run stops the process.
std::filesystem::path socket_path(std::string_view name);

// What the kernel says about the process behind a connection or a message.
struct Credentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;

  friend bool operator==(const Credentials&, const Credentials&) = default;
};

}  // namespace service_channel
