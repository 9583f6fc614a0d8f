// The quick reader of a sets file in any layout. It reads TOML's grammar as
// far as the sets file's keys and values take it, and declines the text at
// the first thing outside them, or at anything the TOML reader would
// refuse: a repeated key, a key of another kind, a value of the wrong kind
// or out of range, a table the schema does not know.

#include "any_layout.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "toml_cursor.hpp"

namespace hosts_config {
namespace {

using toml_cursor::Cursor;

constexpr std::uint64_t highest_id = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// How a table's array of tables was given: not yet, inline, or as headers.
enum class Form { None, Inline, Headers };

class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text, toml_cursor::Escapes::Toml) {}

  std::optional<OnDisk> document() {
    for (;;) {
      at_.blanks();
      if (at_.at_end()) break;
      if (at_.next_is('[')) {
        if (!header()) return std::nullopt;
      } else if (!at_.next_is('#') && !at_.next_is('\n') && !at_.next_is('\r')) {
        if (!key_value()) return std::nullopt;
      }
      at_.blanks();
      if (!at_.comment() || !at_.line_end()) return std::nullopt;
    }
    if (!entry_done() || !version_seen_) return std::nullopt;
    return std::move(disk_);
  }

 private:
  enum class Section { Root, Set, Entry };
  // The keys given so far in the table being read.
  struct Seen {
    bool id = false, name = false, entries = false, on = false, line = false;
  };

  // "[[sets]]" or "[[sets.entries]]", with blanks about the keys.
  bool header() {
    if (!at_.take("[[") || !entry_done()) return false;
    std::string key;
    at_.blanks();
    if (!at_.key(key) || key != "sets") return false;
    at_.blanks();
    const bool of_entries = at_.take(".");
    if (of_entries) {
      at_.blanks();
      if (!at_.key(key) || key != "entries") return false;
      at_.blanks();
    }
    if (!at_.take("]]")) return false;
    if (sets_ == Form::Inline) return false;
    sets_ = Form::Headers;
    if (!of_entries) {
      disk_.sets.emplace_back();
      set_seen_ = {};
      section_ = Section::Set;
      return true;
    }
    if (disk_.sets.empty() || set_seen_.entries) return false;
    disk_.sets.back().entries.emplace_back();
    entry_seen_ = {};
    section_ = Section::Entry;
    return true;
  }

  // A line's key and value, in the table its section names.
  bool key_value() {
    std::string key;
    if (!at_.key(key)) return false;
    at_.blanks();
    if (!at_.take("=")) return false;
    at_.blanks();
    switch (section_) {
      case Section::Root:
        return root_value(key);
      case Section::Set:
        return set_value(key, disk_.sets.back(), set_seen_, true);
      case Section::Entry:
        return entry_value(key, disk_.sets.back().entries.back(), entry_seen_);
    }
    return false;
  }

  // A key's value read into its place; a key may stand once in a table.
  template <typename Read>
  static bool once(bool& seen, Read read) {
    if (seen || !read()) return false;
    seen = true;
    return true;
  }

  // An integer of TOML up to the highest the key takes.
  bool number_to(std::uint64_t highest, std::uint64_t& out) {
    return at_.toml_number(out) && out <= highest;
  }

  bool root_value(const std::string& key) {
    if (key == "version") {
      return once(version_seen_, [&] {
        std::uint64_t version = 0;
        if (!number_to(std::numeric_limits<std::uint32_t>::max(), version)) return false;
        disk_.version = static_cast<std::uint32_t>(version);
        return true;
      });
    }
    if (key == "sets") {
      if (sets_ != Form::None) return false;
      sets_ = Form::Inline;
      return array([&] {
        DiskSet& set = disk_.sets.emplace_back();
        Seen seen;
        return inline_table([&](const std::string& inner) { return set_value(inner, set, seen, false); });
      }, true);
    }
    return false;
  }

  // A set's key; its lines' array over many lines only outside an inline table.
  bool set_value(const std::string& key, DiskSet& set, Seen& seen, bool lines_may_break) {
    if (key == "id") {
      return once(seen.id, [&] {
        std::uint64_t id = 0;
        if (!number_to(highest_id, id)) return false;
        set.id = id;
        return true;
      });
    }
    if (key == "name") return once(seen.name, [&] { return at_.string(set.name); });
    if (key == "entries") {
      return once(seen.entries, [&] {
        return array([&] {
          DiskEntry& entry = set.entries.emplace_back();
          Seen entry_seen;
          return inline_table([&](const std::string& inner) { return entry_value(inner, entry, entry_seen); }) &&
                 entry_seen.on && entry_seen.line;
        }, lines_may_break);
      });
    }
    return false;
  }

  bool entry_value(const std::string& key, DiskEntry& entry, Seen& seen) {
    if (key == "on") return once(seen.on, [&] { return at_.flag(entry.on); });
    if (key == "line") return once(seen.line, [&] { return at_.string(entry.text); });
    return false;
  }

  // The entry a "[[sets.entries]]" header began must hold both its keys.
  bool entry_done() const { return section_ != Section::Entry || (entry_seen_.on && entry_seen_.line); }

  // "[ value, ... ]", a comma after the last allowed; blanks, comments and
  // line ends between the values where the array may break lines.
  template <typename Element>
  bool array(Element element, bool may_break) {
    if (!at_.take("[")) return false;
    const auto space = [&] {
      if (may_break) return at_.space_between_lines();
      at_.blanks();
      return true;
    };
    if (!space()) return false;
    if (at_.take("]")) return true;
    for (;;) {
      if (!element() || !space()) return false;
      if (at_.take("]")) return true;
      if (!at_.take(",") || !space()) return false;
      if (at_.take("]")) return true;
    }
  }

  // "{ key = value, ... }" on one line, no comma after the last.
  template <typename Value>
  bool inline_table(Value value) {
    if (!at_.take("{")) return false;
    at_.blanks();
    if (at_.take("}")) return true;
    std::string key;
    for (;;) {
      if (!at_.key(key)) return false;
      at_.blanks();
      if (!at_.take("=")) return false;
      at_.blanks();
      if (!value(key)) return false;
      at_.blanks();
      if (at_.take("}")) return true;
      if (!at_.take(",")) return false;
      at_.blanks();
    }
  }

  Cursor at_;
  OnDisk disk_;
  Section section_ = Section::Root;
  bool version_seen_ = false;
  Form sets_ = Form::None;
  Seen set_seen_, entry_seen_;
};

}  // namespace

std::optional<OnDisk> read_any_layout(std::string_view text) {
  return Reader(text).document();
}

}  // namespace hosts_config
