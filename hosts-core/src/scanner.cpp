#include "hosts_core/scanner.hpp"

#include <cstdint>
#include <cstring>

#include "lines.hpp"

namespace hosts_core::scanner {

std::vector<ScannedLine> scan(std::string_view text) {
  std::vector<ScannedLine> lines;
  each_line(text, [&lines](const ScannedLine& line) { lines.push_back(line); });
  return lines;
}

namespace {

// Nonzero exactly when some octet of the word is zero.
constexpr std::uint64_t zero_octet(std::uint64_t word) {
  return (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
}

constexpr std::uint64_t feeds = 0x0A0A0A0A0A0A0A0AULL;
constexpr std::uint64_t returns = 0x0D0D0D0D0D0D0D0DULL;

}  // namespace

bool holds_line_break(std::string_view text) {
  // Eight octets at a step: most texts are short and have none.
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if ((zero_octet(word ^ feeds) | zero_octet(word ^ returns)) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\n' || text[at] == '\r') return true;
  }
  return false;
}

}  // namespace hosts_core::scanner
