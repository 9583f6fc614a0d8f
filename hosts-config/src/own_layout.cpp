// Reading the layout the writer produces, byte by byte as it writes it.
// Every key, space and line break must stand exactly where the writer puts
// them, and the strings may use only the escapes the writer writes
// (`Escapes::Writers`), each read as TOML defines it. Whatever else turns up, the text is declined and the
// TOML reader has it; so a text taken here reads to the records the TOML
// reader would give, and a fault is always reported in the TOML reader's
// words.

#include "own_layout.hpp"

#include <cstdint>
#include <string>

#include "layout.hpp"
#include "toml_cursor.hpp"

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

}  // namespace

std::optional<OnDisk> read_own_layout(std::string_view text) {
  static const std::string header = header_text();
  toml_cursor::Cursor at(text, toml_cursor::Escapes::Writers);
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
