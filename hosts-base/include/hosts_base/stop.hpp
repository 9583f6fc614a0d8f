#pragma once
// Broken invariants end the process with a short message naming what failed.

#include <string_view>

namespace hosts_base {

[[noreturn]] void stop(std::string_view message);

}  // namespace hosts_base
