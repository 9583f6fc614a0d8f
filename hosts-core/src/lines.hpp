#pragma once
// Walking the lines of a text without collecting them.

#include <string_view>

#include "hosts_core/scanner.hpp"

namespace hosts_core::scanner {

// The line that starts at `start`, with its own ending.
inline ScannedLine line_from(std::string_view text, std::size_t start) {
  const auto feed = text.find('\n', start);
  if (feed == std::string_view::npos) return ScannedLine{text.substr(start), {}};
  if (feed > start && text[feed - 1] == '\r') {
    return ScannedLine{text.substr(start, feed - 1 - start), text.substr(feed - 1, 2)};
  }
  return ScannedLine{text.substr(start, feed - start), text.substr(feed, 1)};
}

// Calls visit with every line of the text in order, as scan would list them.
template <typename Visit>
void each_line(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const ScannedLine line = line_from(text, start);
    visit(line);
    start += line.text.size() + line.terminator.size();
  }
}

}  // namespace hosts_core::scanner
