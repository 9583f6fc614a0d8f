/*
 * Writes text as TOML strings in the plainest form that can hold it. A first pass notes which
 * awkward characters the text has, `form_for` turns those notes into a form, and `append_string`
 * adds the quotes and the escapes that form needs. The unescaped paths lean on that choice: a text
 * sent down one that was not picked for it could end its string early or read back changed.
 */
#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_toml/emitter.hpp"
#include "strings.hpp"

namespace hosts_toml {
namespace {

// Controls that no unescaped TOML string may hold: tab and line feed are
// the only ones some forms allow, so they are not counted here.
bool is_control(unsigned char c) {
  // The parameter is unsigned so that a UTF-8 byte such as 0xC3 cannot turn negative and pass for
  // a control.
  return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
}

struct Traits {
  bool control = false;
  bool backslash = false;
  bool double_quote = false;
  bool single_quote = false;
  bool line_feed = false;
  bool three_double_quotes = false;
  bool three_single_quotes = false;
};

Traits traits_of(std::string_view text) {
  Traits t;
  int double_run = 0;
  int single_run = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_control(c)) t.control = true;
    if (c == '\\') t.backslash = true;
    if (c == '\n') t.line_feed = true;
    // Another character sets the counter back to zero, so quotes count towards three only when
    // adjacent: `""a"` reaches two, then one.
    double_run = c == '"' ? double_run + 1 : 0;
    single_run = c == '\'' ? single_run + 1 : 0;
    if (double_run > 0) t.double_quote = true;
    if (single_run > 0) t.single_quote = true;
    if (double_run >= 3) t.three_double_quotes = true;
    if (single_run >= 3) t.three_single_quotes = true;
  }
  return t;
}

// Fits the two basic forms as `form_for` grants them: controls, backslashes and runs of three
// double quotes are already ruled out, which leaves the tab to rewrite.
void append_with_tabs_escaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    if (ch == '\t') {
      out += "\\t";
    } else {
      out.push_back(ch);
    }
  }
}

// Escapes for the escaped forms; `multi_line` keeps line feeds and only every
// third double quote of a run, which is all a multi-line string needs.
void append_escaped(std::string& out, std::string_view text, bool multi_line) {
  int double_run = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    double_run = c == '"' ? double_run + 1 : 0;
    switch (c) {
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += multi_line ? "\n" : "\\n";
        break;
      case '"':
        // Four quotes in a row come out as two plain, one escaped, one plain, so three never stand
        // together unescaped inside the text.
        if (!multi_line || double_run % 3 == 0) out.push_back('\\');
        out.push_back('"');
        break;
      default:
        if (is_control(c)) {
          out += fmt::format("\\u{:04X}", c);
        } else {
          out.push_back(ch);
        }
    }
  }
}

}  // namespace

StringForm form_for(std::string_view text) {
  const Traits t = traits_of(text);
  // Controls can be written only as escapes, so they settle the form first; a carriage return
  // counts as one.
  if (t.control) return StringForm::Escaped;
  if (!t.backslash && !t.double_quote && !t.line_feed) return StringForm::Basic;
  if (!t.single_quote && !t.line_feed) return StringForm::Literal;
  // From here on the text holds a line feed, or a single quote together with a backslash or double
  // quote.
  if (!t.backslash && !t.three_double_quotes) return StringForm::MultiLineBasic;
  if (!t.three_single_quotes) return StringForm::MultiLineLiteral;
  return StringForm::Escaped;
}

void append_string(std::string& out, std::string_view text) {
  const bool line_feed = text.find('\n') != std::string_view::npos;
  // A line feed right after the opening quotes is dropped by the reader, so
  // one is written whenever the text holds one: a text that starts with a
  // line feed then keeps it.
  const std::string_view opening_break = line_feed ? "\n" : "";
  switch (form_for(text)) {
    case StringForm::Basic:
      out.push_back('"');
      append_with_tabs_escaped(out, text);
      out.push_back('"');
      break;
    case StringForm::Literal:
      out.push_back('\'');
      out += text;
      out.push_back('\'');
      break;
    case StringForm::MultiLineBasic:
      out += "\"\"\"";
      out += opening_break;
      append_with_tabs_escaped(out, text);
      out += "\"\"\"";
      break;
    case StringForm::MultiLineLiteral:
      out += "'''";
      out += opening_break;
      out += text;
      out += "'''";
      break;
    case StringForm::Escaped:
      if (line_feed) {
        out += "\"\"\"\n";
        append_escaped(out, text, true);
        out += "\"\"\"";
      } else {
        out.push_back('"');
        append_escaped(out, text, false);
        out.push_back('"');
      }
      break;
  }
}

void append_single_line_string(std::string& out, std::string_view text) {
  const StringForm form = form_for(text);
  if (form == StringForm::Basic || form == StringForm::Literal) {
    append_string(out, text);
    return;
  }
  // Forms that may span lines are replaced by one escaped line: `"it's"` becomes `"\"it's\""`.
  out.push_back('"');
  append_escaped(out, text, false);
  out.push_back('"');
}

std::optional<std::string> string_literal(std::string_view text) {
  if (!hosts_base::is_utf8(text)) return std::nullopt;
  std::string out;
  // Room for six quotes and the opening break; escapes can still make the string grow.
  out.reserve(text.size() + 8);
  append_string(out, text);
  return out;
}

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace hosts_toml
