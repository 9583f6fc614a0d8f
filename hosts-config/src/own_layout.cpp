// Reading the layout the writer produces, byte by byte as it writes it.
// Every key, space and line break must stand exactly where the writer puts
// them, and the strings may use only the forms and escapes below, each read
// as TOML defines it. Whatever else turns up, the text is declined and the
// TOML reader has it; so a text taken here reads to the records the TOML
// reader would give, and a fault is always reported in the TOML reader's
// words.

#include "own_layout.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "hosts_base/text.hpp"
#include "layout.hpp"

namespace hosts_config {
namespace {

std::string header_text() {
  std::string text;
  for (const std::string_view line : layout::header_comment) {
    text += line.empty() ? "#" : "# ";
    text += line;
    text += '\n';
  }
  return text + "\nversion = 1\n";
}

// A byte that may stand in a string as itself: no control character but
// tab, and line feed only in the multi-line forms. Bytes above ASCII are
// checked as UTF-8 once the string is read.
bool plain(unsigned char c, bool multi_line) {
  if (c >= 0x20) return c != 0x7F;
  return c == '\t' || (multi_line && c == '\n');
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  bool at_end() const { return rest_.empty(); }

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

 private:
  enum class Quotes { Inside, Closing, Broken };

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

  // The escapes the writer uses; "\u" only for a character below U+0080.
  // A backslash before a line break, and every other escape, is declined.
  bool escape(std::string& out) {
    if (rest_.size() < 2) return false;
    const char kind = rest_[1];
    rest_.remove_prefix(2);
    switch (kind) {
      case 'b':
        out.push_back('\b');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'n':
        out.push_back('\n');
        return true;
      case 'f':
        out.push_back('\f');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case '"':
        out.push_back('"');
        return true;
      case '\\':
        out.push_back('\\');
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    if (rest_.size() < 4) return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char h = rest_[i];
      unsigned digit = 0;
      if (h >= '0' && h <= '9') {
        digit = static_cast<unsigned>(h - '0');
      } else if (h >= 'A' && h <= 'F') {
        digit = static_cast<unsigned>(h - 'A' + 10);
      } else if (h >= 'a' && h <= 'f') {
        digit = static_cast<unsigned>(h - 'a' + 10);
      } else {
        return false;
      }
      value = value * 16 + digit;
    }
    if (value >= 0x80) return false;
    rest_.remove_prefix(4);
    out.push_back(static_cast<char>(value));
    return true;
  }

  std::string_view rest_;
};

}  // namespace

std::optional<OnDisk> read_own_layout(std::string_view text) {
  static const std::string header = header_text();
  Cursor at(text);
  if (!at.take(header)) return std::nullopt;
  OnDisk disk;
  disk.version = 1;
  if (at.take("sets = []\n")) {
    if (!at.at_end()) return std::nullopt;
    return disk;
  }
  if (at.at_end()) return std::nullopt;
  while (!at.at_end()) {
    DiskSet& set = disk.sets.emplace_back();
    std::uint64_t id = 0;
    if (!at.take("\n[[sets]]\nid = ") || !at.number(id) || !at.take("\nname = ") || !at.string(set.name) ||
        !at.take("\n")) {
      return std::nullopt;
    }
    set.id = id;
    if (at.take("entries = []\n")) continue;
    if (!at.take("entries = [\n")) return std::nullopt;
    while (!at.take("]\n")) {
      DiskEntry& entry = set.entries.emplace_back();
      if (!at.take("    { on = ") || !at.flag(entry.on) || !at.take(", line = ") || !at.string(entry.text) ||
          !at.take(" },\n")) {
        return std::nullopt;
      }
    }
  }
  return disk;
}

}  // namespace hosts_config
