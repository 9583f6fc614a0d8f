#include "text.hpp"

#include <cstdint>
#include <cstring>

#include "hosts_base/text.hpp"

namespace hosts_config {

std::string valid_utf8(std::string text) {
  if (hosts_base::is_utf8(text)) return text;
  return hosts_base::lossy_utf8(text);
}

bool is_utf8_file(std::string_view text) {
  const auto high = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) >= 0x80; };
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080u) != 0) break;
    }
    while (i < n && !high(i)) ++i;
    std::size_t end = i;
    while (end < n && high(end)) ++end;
    if (!hosts_base::is_utf8(text.substr(i, end - i))) return false;
    i = end;
  }
  return true;
}

bool is_blank(std::string_view text) { return hosts_base::trim_white_space(text).empty(); }

}  // namespace hosts_config
