#include "text.hpp"

#include <cstdint>

#include "hosts_base/text.hpp"

namespace hosts_config {

std::string valid_utf8(std::string text) {
  std::size_t bad = hosts_base::first_invalid_utf8(text);
  if (bad == text.size()) return text;
  std::string out;
  out.reserve(text.size() + 8);
  std::string_view rest = text;
  while (bad < rest.size()) {
    out += rest.substr(0, bad);
    out += "\uFFFD";
    rest.remove_prefix(bad + 1);
    bad = hosts_base::first_invalid_utf8(rest);
  }
  out += rest;
  return out;
}

namespace {

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_blank(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t c = s[i];
    std::size_t length = 1;
    if (c >= 0xF0) {
      length = 4;
      c &= 0x07;
    } else if (c >= 0xE0) {
      length = 3;
      c &= 0x0F;
    } else if (c >= 0xC0) {
      length = 2;
      c &= 0x1F;
    }
    // A broken sequence is not white space; neither is anything cut short.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (s[i + k] & 0x3F);
    if (!is_white_space(c)) return false;
    i += length;
  }
  return true;
}

}  // namespace hosts_config
