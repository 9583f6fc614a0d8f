#pragma once
// The worded reading of a line: every reason a line is refused for, found
// the slow way. classify_with takes it only where the quick road refused, so
// the two must reach the same verdict on every text.

#include <cstddef>
#include <expected>
#include <string_view>

#include "hosts_core/line.hpp"

namespace hosts_core::line {

std::expected<Line, LineError> classify_worded(std::string_view text, std::size_t octet_limit,
                                               std::size_t name_limit);

}  // namespace hosts_core::line
