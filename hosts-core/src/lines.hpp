#pragma once
// Walking the lines of a text without collecting them.

#include <string_view>

#include "hosts_core/scanner.hpp"

namespace hosts_core::scanner {

// Calls visit with every line of the text in order, as scan would list them.
template <typename Visit>
void each_line(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    const auto feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      visit(ScannedLine{text.substr(start), {}});
      return;
    }
    if (feed > start && text[feed - 1] == '\r') {
      visit(ScannedLine{text.substr(start, feed - 1 - start), text.substr(feed - 1, 2)});
    } else {
      visit(ScannedLine{text.substr(start, feed - start), text.substr(feed, 1)});
    }
    start = feed + 1;
  }
}

}  // namespace hosts_core::scanner
