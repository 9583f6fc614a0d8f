#pragma once
// The helper daemon's job description, as the registration names it.

#include <string>

namespace hosts_transport_macos {

// The property list's file name: the helper label followed by ".plist".
std::string daemon_plist();

}  // namespace hosts_transport_macos
