/*
 * Appends TOML to one string in the order of the calls, with shared helpers for keys, values and
 * headers. A request that cannot be written records a fault, and later calls still append; finish
 * then returns the reason in place of the text. Arrays are written as they come, so the caller
 * opens the array, adds the items and closes it in that order.
 */
#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_toml/emitter.hpp"
#include "strings.hpp"

namespace hosts_toml {

void Document::spoil(std::string why) {
  // The first fault is kept, so the message names the earliest cause.
  if (!fault_) fault_ = std::move(why);
}

void Document::comment(std::string_view text) {
  // A line break would end the comment and leave the rest to be read as TOML.
  if (text.find_first_of("\r\n") != std::string_view::npos) return spoil("a comment holds a line break");
  if (!hosts_base::is_utf8(text)) return spoil("a comment is not UTF-8");
  text_.push_back('#');
  if (!text.empty()) {
    text_.push_back(' ');
    text_ += text;
  }
  text_.push_back('\n');
}

void Document::blank_line() {
  text_.push_back('\n');
}

void Document::key(std::string_view key) {
  if (is_bare_key(key)) {
    text_ += key;
  } else if (key.empty() || !hosts_base::is_utf8(key)) {
    spoil(fmt::format("the key {} cannot be written", hosts_base::quoted(key)));
  } else {
    // TOML does not allow multi-line strings as keys, so this differs from how values are written.
    append_single_line_string(text_, key);
  }
}

void Document::value(const Value& value) {
  struct Writer {
    Document& self;
    void operator()(bool b) const { self.text_ += b ? "true" : "false"; }
    void operator()(std::int64_t i) const { fmt::format_to(std::back_inserter(self.text_), "{}", i); }
    void operator()(std::uint64_t u) const { fmt::format_to(std::back_inserter(self.text_), "{}", u); }
    void operator()(std::string_view s) const {
      if (!hosts_base::is_utf8(s)) return self.spoil("a text is not UTF-8");
      append_string(self.text_, s);
    }
  };
  std::visit(Writer{*this}, value.held);
}

void Document::assign(std::string_view name, const Value& v) {
  key(name);
  text_ += " = ";
  value(v);
  text_.push_back('\n');
}

void Document::empty_array(std::string_view name) {
  key(name);
  text_ += " = []\n";
}

void Document::header_name(std::string_view name) {
  // Dotted bare keys only: the headers of this product never need more.
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = name.find('.', start);
    // For "sets.entries" the first dot is at 4, giving "sets"; the search resumes at 5, finds no
    // dot and takes the rest, "entries".
    const std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!is_bare_key(part))
      return spoil(fmt::format("the header {} cannot be written", hosts_base::quoted(name)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  text_ += name;
}

void Document::array_of_tables_header(std::string_view name) {
  text_ += "[[";
  header_name(name);
  text_ += "]]\n";
}

void Document::open_array(std::string_view name) {
  key(name);
  text_ += " = [\n";
}

void Document::inline_table_item(std::initializer_list<Field> fields) {
  text_ += "    {";
  bool first = true;
  for (const Field& field : fields) {
    text_ += first ? " " : ", ";
    first = false;
    key(field.key);
    text_ += " = ";
    value(field.value);
  }
  // An item without fields becomes "{},", while one with fields gets a space before the closing
  // brace.
  text_ += first ? "}," : " },";
  text_.push_back('\n');
}

void Document::close_array() {
  text_ += "]\n";
}

// Callable on an expiring document, because the text or the fault is moved out of it.
std::expected<std::string, std::string> Document::finish() && {
  if (fault_) return std::unexpected(std::move(*fault_));
  return std::move(text_);
}

}  // namespace hosts_toml
