#include "hosts_core/scanner.hpp"

#include "lines.hpp"

namespace hosts_core::scanner {

std::vector<ScannedLine> scan(std::string_view text) {
  std::vector<ScannedLine> lines;
  each_line(text, [&lines](const ScannedLine& line) { lines.push_back(line); });
  return lines;
}

}  // namespace hosts_core::scanner
