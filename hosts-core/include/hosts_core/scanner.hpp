#pragma once
// Splitting a text into lines while keeping each line's own ending.

#include <string_view>
#include <vector>

namespace hosts_core::scanner {

// Views into the scanned text, which must outlive them.
struct ScannedLine {
  std::string_view text;        // without its ending
  std::string_view terminator;  // "\n", "\r\n", or empty for a last line without one
  bool operator==(const ScannedLine&) const = default;
};

std::vector<ScannedLine> scan(std::string_view text);

// True when the text holds a line feed or a carriage return anywhere.
bool holds_line_break(std::string_view text);

}  // namespace hosts_core::scanner
