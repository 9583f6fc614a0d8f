#pragma once
// A cursor over a sets file's text for the quick readers: the pieces of
// TOML they read (keys, strings, integers, booleans, blanks, comments and
// line ends), each read as TOML defines it. Every reading answers whether
// the piece came next in a form it knows; a reader declines the whole text
// at the first that did not, and the TOML library has it.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "hosts_base/text.hpp"

namespace hosts_config::toml_cursor {

// Which escapes a basic string may hold: the writer's own (every one of
// TOML's but "\U", and "\u" only below U+0080), or every one of TOML's but
// a backslash at a line's end.
enum class Escapes { Writers, Toml };

// A byte that may stand in a string or a comment as itself: no control
// character but tab, and line feed only in the multi-line forms. Bytes
// above ASCII are checked as UTF-8 once the piece is read.
inline bool plain(unsigned char c, bool multi_line) {
  if (c >= 0x20) return c != 0x7F;
  return c == '\t' || (multi_line && c == '\n');
}

class Cursor {
 public:
  Cursor(std::string_view text, Escapes escapes) : rest_(text), escapes_(escapes) {}

  bool at_end() const { return rest_.empty(); }
  bool next_is(char c) const { return !rest_.empty() && rest_.front() == c; }

  // Takes the bytes when they come next.
  bool take(std::string_view bytes) {
    if (!rest_.starts_with(bytes)) return false;
    rest_.remove_prefix(bytes.size());
    return true;
  }

  // A decimal integer as the writer writes it: no sign, no leading zero,
  // no separator, and within a TOML integer.
  bool number(std::uint64_t& out) {
    constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::size_t digits = 0;
    std::uint64_t value = 0;
    while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') {
      const auto digit = static_cast<std::uint64_t>(rest_[digits] - '0');
      if (value > (highest - digit) / 10) return false;
      value = value * 10 + digit;
      ++digits;
    }
    if (digits == 0 || (digits > 1 && rest_[0] == '0')) return false;
    rest_.remove_prefix(digits);
    out = value;
    return true;
  }

  // A decimal integer in any of TOML's spellings that is not negative: a
  // plus sign, and single underscores between digits.
  bool toml_number(std::uint64_t& out) {
    take("+");
    constexpr auto highest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::size_t at = 0;
    std::uint64_t value = 0;
    bool digit_before = false;
    while (at < rest_.size()) {
      const char c = rest_[at];
      if (c == '_') {
        if (!digit_before || at + 1 >= rest_.size() || rest_[at + 1] < '0' || rest_[at + 1] > '9') return false;
        digit_before = false;
      } else if (c >= '0' && c <= '9') {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (highest - digit) / 10) return false;
        value = value * 10 + digit;
        digit_before = true;
      } else {
        break;
      }
      ++at;
    }
    if (at == 0 || (at > 1 && rest_[0] == '0')) return false;
    rest_.remove_prefix(at);
    out = value;
    return true;
  }

  bool flag(bool& out) {
    if (take("true")) {
      out = true;
    } else if (take("false")) {
      out = false;
    } else {
      return false;
    }
    return true;
  }

  // A string in one of the four TOML forms.
  bool string(std::string& out) {
    if (take("\"\"\"")) return body(out, '"', true);
    if (take("'''")) return body(out, '\'', true);
    if (take("\"")) return body(out, '"', false);
    if (take("'")) return body(out, '\'', false);
    return false;
  }

  // A key: bare, or a string on one line.
  bool key(std::string& out) {
    out.clear();
    if (next_is('"') || next_is('\'')) {
      if (rest_.starts_with("\"\"\"") || rest_.starts_with("'''")) return false;
      return string(out);
    }
    std::size_t at = 0;
    while (at < rest_.size() && bare(rest_[at])) ++at;
    if (at == 0) return false;
    out.assign(rest_.data(), at);
    rest_.remove_prefix(at);
    return true;
  }

  // Spaces and tabs.
  void blanks() {
    std::size_t at = 0;
    while (at < rest_.size() && (rest_[at] == ' ' || rest_[at] == '\t')) ++at;
    rest_.remove_prefix(at);
  }

  // A comment, when one comes next, up to its line's end.
  bool comment() {
    if (!next_is('#')) return true;
    std::size_t at = 1;
    bool high = false;
    while (at < rest_.size() && rest_[at] != '\n') {
      const auto c = static_cast<unsigned char>(rest_[at]);
      if (c == '\r' && at + 1 < rest_.size() && rest_[at + 1] == '\n') break;
      if (!plain(c, false)) return false;
      high = high || c >= 0x80;
      ++at;
    }
    if (high && !hosts_base::is_utf8(rest_.substr(1, at - 1))) return false;
    rest_.remove_prefix(at);
    return true;
  }

  // A line's end, or the text's.
  bool line_end() { return at_end() || take("\n") || take("\r\n"); }

  // Blanks, comments and line ends, as between the values of an array.
  bool space_between_lines() {
    for (;;) {
      blanks();
      if (!comment()) return false;
      if (at_end() || !(take("\n") || take("\r\n"))) return true;
    }
  }

 private:
  enum class Quotes { Inside, Closing, Broken };

  static bool bare(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  }

  // The quotes at the front. A single-line string ends at its first quote.
  // A multi-line string ends at a run of three to five: those before the
  // last three are part of the text, and a longer run is a fault.
  Quotes quotes(char quote, bool multi_line, std::string& out) {
    std::size_t run = 1;
    if (multi_line) {
      while (run < rest_.size() && rest_[run] == quote) ++run;
      if (run > 5) return Quotes::Broken;
      out.append(run < 3 ? run : run - 3, quote);
    }
    rest_.remove_prefix(run);
    return !multi_line || run >= 3 ? Quotes::Closing : Quotes::Inside;
  }

  // The rest of a string after its opening quotes: escapes in the basic
  // forms (quoted by '"'), none in the literal ones. In the multi-line forms
  // a line feed right after the opening quotes is not part of the text.
  bool body(std::string& out, char quote, bool multi_line) {
    bool high = false;
    if (multi_line) take("\n");
    while (!rest_.empty()) {
      const auto c = static_cast<unsigned char>(rest_.front());
      if (c == static_cast<unsigned char>(quote)) {
        const Quotes met = quotes(quote, multi_line, out);
        if (met == Quotes::Broken) return false;
        if (met == Quotes::Closing) return !high || hosts_base::is_utf8(out);
      } else if (c == '\\' && quote == '"') {
        if (!escape(out)) return false;
      } else if (plain(c, multi_line)) {
        // The run of bytes up to the next that needs a look of its own.
        std::size_t run = 1;
        while (run < rest_.size()) {
          const auto next = static_cast<unsigned char>(rest_[run]);
          if (next == static_cast<unsigned char>(quote) || next == '\\' || !plain(next, multi_line)) break;
          high = high || next >= 0x80;
          ++run;
        }
        high = high || c >= 0x80;
        out.append(rest_.data(), run);
        rest_.remove_prefix(run);
      } else {
        return false;
      }
    }
    return false;
  }

  // One escape. A backslash before a line break, and every escape TOML
  // does not define, is declined.
  bool escape(std::string& out) {
    if (rest_.size() < 2) return false;
    const char kind = rest_[1];
    rest_.remove_prefix(2);
    // The escapes of one character, each with the character it stands for.
    static constexpr std::pair<char, char> single[] = {{'b', '\b'}, {'t', '\t'}, {'n', '\n'}, {'f', '\f'},
                                                       {'r', '\r'}, {'"', '"'},   {'\\', '\\'}};
    for (const auto& [name, character] : single) {
      if (kind == name) {
        out.push_back(character);
        return true;
      }
    }
    if (kind == 'u') return scalar(out, 4);
    return kind == 'U' && escapes_ == Escapes::Toml && scalar(out, 8);
  }

  // The character of a "\u" or "\U" escape, written in UTF-8: a Unicode
  // scalar value, and in the writer's escapes one below U+0080.
  bool scalar(std::string& out, std::size_t digits) {
    if (rest_.size() < digits) return false;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      const char h = rest_[i];
      std::uint32_t digit = 0;
      if (h >= '0' && h <= '9') {
        digit = static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'A' && h <= 'F') {
        digit = static_cast<std::uint32_t>(h - 'A' + 10);
      } else if (h >= 'a' && h <= 'f') {
        digit = static_cast<std::uint32_t>(h - 'a' + 10);
      } else {
        return false;
      }
      value = value * 16 + digit;
    }
    if (escapes_ == Escapes::Writers && value >= 0x80) return false;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    rest_.remove_prefix(digits);
    if (value < 0x80) {
      out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (value >> 6)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (value >> 12)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (value >> 18)));
      out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    return true;
  }

  std::string_view rest_;
  Escapes escapes_;
};

}  // namespace hosts_config::toml_cursor
