/*
 * Parses and compares dotted version numbers, and extracts the short version string from property
 * list text. The extracted string is not checked to be a version; dotted_numbers does that when it
 * is parsed.
 */
#include "code_signing/version.hpp"

#include <algorithm>

namespace code_signing {

std::optional<std::vector<std::uint32_t>> dotted_numbers(std::string_view text) {
  std::vector<std::uint32_t> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Nine digits reach at most 999999999, which fits 32 bits, so the sum below cannot overflow.
    // The empty part also refuses "", "1." and "1..2".
    if (part.empty() || part.size() > 9 || numbers.size() == 16) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    numbers.push_back(value);
    if (dot == std::string_view::npos) return numbers;
    start = dot + 1;
  }
}

std::strong_ordering compare_versions(const std::vector<std::uint32_t>& a,
                                      const std::vector<std::uint32_t>& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Missing parts count as zero, so 1.2 equals 1.2.0, while 1.10 is above 1.9 because parts
    // compare as numbers.
    const std::uint32_t x = i < a.size() ? a[i] : 0;
    const std::uint32_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x <=> y;
  }
  return std::strong_ordering::equal;
}

// A plain text search, not an XML parse: it takes the first <string> found anywhere after the
// first matching key.
std::optional<std::string> short_version_of(std::string_view property_list) {
  constexpr std::string_view key = "<key>CFBundleShortVersionString</key>";
  constexpr std::string_view open = "<string>";
  constexpr std::string_view close = "</string>";
  const std::size_t at_key = property_list.find(key);
  if (at_key == std::string_view::npos) return std::nullopt;
  const std::size_t at_open = property_list.find(open, at_key + key.size());
  if (at_open == std::string_view::npos) return std::nullopt;
  const std::size_t start = at_open + open.size();
  const std::size_t at_close = property_list.find(close, start);
  if (at_close == std::string_view::npos) return std::nullopt;
  std::string_view text = property_list.substr(start, at_close - start);
  constexpr std::string_view blank = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blank);
  // A value of blanks alone counts as missing.
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(blank) - first + 1);
  return std::string(text);
}

}  // namespace code_signing
