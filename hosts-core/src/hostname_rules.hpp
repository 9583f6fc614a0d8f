#pragma once
// Telling a valid host name without building one or a reason.

#include <string_view>

namespace hosts_core::hostname {

// True exactly when Hostname::parse(text) succeeds.
bool is_valid(std::string_view text);

}  // namespace hosts_core::hostname
