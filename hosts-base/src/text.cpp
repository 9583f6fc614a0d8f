/*
 * Checks, repairs, trims and quotes text octet by octet. One scanner finds the first octet that
 * breaks UTF-8; is_utf8 compares its answer with the size, and lossy_utf8 calls it again on the
 * rest after each bad octet. Trimming and quoting match octets directly and do not ask whether the
 * text is well formed. The trimmed view points into the caller's text, which has to outlive it.
 */
#include "hosts_base/text.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

namespace hosts_base {

std::size_t first_invalid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Most text is ASCII, which is UTF-8 as it stands: 32 octets at a time
    // tell so (four words at once, which the compiler can check side by
    // side), then eight, and only the rest is read a sequence at a time.
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    for (std::uint64_t words[4]; i + sizeof words <= n; i += sizeof words) {
      // Copied rather than read through a cast pointer, as the position need not be aligned for a
      // word.
      std::memcpy(words, s + i, sizeof words);
      // The position stays at the block's start, so the smaller steps below look at the same
      // octets again.
      if (((words[0] | words[1] | words[2] | words[3]) & high_bits) != 0) break;
    }
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, s + i, 8);
      if ((word & high_bits) != 0) break;
    }
    // The word loops may have reached the end exactly, and there is no octet to read there.
    if (i == n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      // Either a continuation octet with no lead (0x80 to 0xBF) or a lead that no well-formed
      // sequence has (0xC0, 0xC1, 0xF5 and up).
      return i;
    }
    // A sequence cut off by the end is reported at its lead, not at the end.
    if (i + length > n) return i;
    // Only the second octet has a narrowed range. ED A0 80 fails here, as A0 is above 9F, while E2
    // 82 AC passes and moves the position on by 3.
    if (s[i + 1] < low || s[i + 1] > high) return i;
    for (std::size_t k = 2; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return n;
}

namespace {

// Unicode white space, as UTF-8 sequences.
constexpr std::string_view white_space[] = {" ",
                                            "\t",
                                            "\n",
                                            "\v",
                                            "\f",
                                            "\r",
                                            "\xC2\x85",
                                            "\xC2\xA0",
                                            "\xE1\x9A\x80",
                                            "\xE2\x80\x80",
                                            "\xE2\x80\x81",
                                            "\xE2\x80\x82",
                                            "\xE2\x80\x83",
                                            "\xE2\x80\x84",
                                            "\xE2\x80\x85",
                                            "\xE2\x80\x86",
                                            "\xE2\x80\x87",
                                            "\xE2\x80\x88",
                                            "\xE2\x80\x89",
                                            "\xE2\x80\x8A",
                                            "\xE2\x80\xA8",
                                            "\xE2\x80\xA9",
                                            "\xE2\x80\xAF",
                                            "\xE2\x81\x9F",
                                            "\xE3\x80\x80"};

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // Passes repeat until one removes nothing, since the table is tried in a fixed order. For "\t
  // a\n" the first pass takes the tab and the newline, the second the space that the tab had
  // hidden, and the third ends the loop.
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (const auto space : white_space) {
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.ends_with(space)) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  return text;
}

bool is_utf8(std::string_view bytes) {
  return first_invalid_utf8(bytes) == bytes.size();
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t good = first_invalid_utf8(bytes);
    text.append(bytes.substr(0, good));
    if (good == bytes.size()) break;
    text += "\xEF\xBF\xBD";
    // Only the one bad octet is skipped, so a sequence cut short can give several marks: E2 82 at
    // the end becomes two U+FFFD.
    bytes.remove_prefix(good + 1);
  }
  return text;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    // A C1 control (U+0080 to U+009F, two octets from 0xC2) can act on a
    // terminal like an ASCII one, U+009B as a control sequence's start.
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        out += fmt::format("\\u{{{:x}}}", next);
        ++i;
        continue;
      }
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          // Octets from 0x80 up that form no C1 control pass through unchanged, so ill-formed
          // input stays ill-formed.
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace hosts_base
