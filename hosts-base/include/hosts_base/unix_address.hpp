#pragma once
// The address of a local socket at a path.

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>

namespace hosts_base {

// None when the path is empty, holds a NUL or is too long for an address.
std::optional<sockaddr_un> unix_address(const std::filesystem::path& path);

}  // namespace hosts_base
