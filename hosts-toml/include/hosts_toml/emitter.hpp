#pragma once
// The one TOML writer of the product. It writes exactly the lines it is
// asked for, so every file keeps the layout its owner gives it, and it picks
// for each text the plainest string form that reads back to the same text.

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hosts_toml {

// The string forms, plainest first; a text is written in the first that fits.
enum class StringForm { Basic, Literal, MultiLineBasic, MultiLineLiteral, Escaped };

// The first form that fits the text. The text is taken as UTF-8.
StringForm form_for(std::string_view text);

// The text as a TOML string in the form `form_for` picks; none when the text
// is not UTF-8 (no TOML string could hold it).
std::optional<std::string> string_literal(std::string_view text);

// True when the key can be written bare: ASCII letters, digits, "_" and "-".
bool is_bare_key(std::string_view key);

// One value of a key or of an inline table's field.
struct Value {
  std::variant<bool, std::int64_t, std::uint64_t, std::string_view> held;

  static Value boolean(bool value) { return Value{value}; }
  static Value integer(std::int64_t value) { return Value{value}; }
  // Written in decimal; a number above 9223372036854775807 does not read
  // back as a TOML integer, so callers keep their numbers below that.
  static Value unsigned_integer(std::uint64_t value) { return Value{value}; }
  // The text is not copied: it must outlive the call it is passed to.
  static Value text(std::string_view value) { return Value{value}; }
};

// One field of an inline table: key and value.
struct Field {
  std::string_view key;
  Value value;
};

// A TOML document built line by line. Every line ends with one line feed.
// A request that could not be written as TOML (a text that is not UTF-8, a
// comment holding a line break, an empty key or header) spoils the document:
// `finish` then says what went wrong and nothing of it is used.
class Document {
 public:
  // "# " and the text, or "#" alone for an empty text.
  void comment(std::string_view text);
  void blank_line();
  // key = value
  void assign(std::string_view key, const Value& value);
  // key = []
  void empty_array(std::string_view key);
  // [[name]]; the name is dotted bare keys such as "sets.entries".
  void array_of_tables_header(std::string_view name);
  // An array with one inline table per line:
  //   key = [
  //       { field = value, field = value },
  //   ]
  // The items are indented by four spaces and each is followed by a comma.
  void open_array(std::string_view key);
  void inline_table_item(std::initializer_list<Field> fields);
  void close_array();

  // Room for this many more bytes, so that large documents grow once.
  void reserve(std::size_t bytes) { text_.reserve(text_.size() + bytes); }

  // The text, or why it could not be written.
  std::expected<std::string, std::string> finish() &&;

 private:
  void key(std::string_view key);
  void value(const Value& value);
  void header_name(std::string_view name);
  void spoil(std::string why);

  std::string text_;
  std::optional<std::string> fault_;
};

}  // namespace hosts_toml
