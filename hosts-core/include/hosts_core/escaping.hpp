#pragma once
// Set names in header lines: line breaks and backslashes are escaped so that
// a header always stays one line.

#include <string>
#include <string_view>

namespace hosts_core::escaping {

// Line feed -> \n, carriage return -> \r, backslash -> two backslashes.
std::string escape(std::string_view name);

// Undoes escape; an unknown escape or a lone final backslash is kept as it is.
std::string unescape(std::string_view text);

}  // namespace hosts_core::escaping
