#pragma once
// The fixed texts that delimit the managed block.

#include <string_view>

namespace hosts_core::markup {

inline constexpr std::string_view opening_marker = "# >>> tarnwick managed block \u2014 do not edit >>>";
inline constexpr std::string_view closing_marker = "# <<< tarnwick <<<";
inline constexpr std::string_view set_header_prefix = "# >>> tarnwick node: ";
inline constexpr std::string_view switched_off_prefix = "# tarnwick off: ";

// True when the text holds either marker anywhere, or begins with the set
// header or switched-off prefix: writing it would break reading the block.
bool impersonates_markup(std::string_view text);

}  // namespace hosts_core::markup
