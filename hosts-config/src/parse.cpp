// Reading a sets file's text: into the on-disk records (by the reader of
// the writer's own layout, else by the quick reader of any layout, else by
// the TOML library), then the schema version, then the identifiers.

#include <fmt/format.h>

#include <toml++/toml.h>
#include <algorithm>
#include <limits>
#include <new>
#include <unordered_set>

#include "hosts_base/text.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"
#include "any_layout.hpp"
#include "own_layout.hpp"

namespace hosts_config {
namespace {

// A fault found while reading, with the reader's position when it has one.
struct Fault {
  toml::source_position where;
  std::string description;
};

using refusal::NotAConfiguration;

// Cuts at the first line break and drops a carriage return before it: "bad\r\nmore" gives "bad".
// Without a break the whole message is kept.
std::string first_line(std::string_view message) {
  std::string_view line = message.substr(0, message.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

NotAConfiguration not_a_configuration(const Fault& fault) {
  if (fault.where.line == 0) return NotAConfiguration{first_line(fault.description)};
  return NotAConfiguration{first_line(fmt::format("TOML parse error at line {}, column {}: {}",
                                                  fault.where.line, fault.where.column, fault.description))};
}

std::string_view kind_of(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a floating-point number";
    case toml::node_type::boolean:
      return "a boolean";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

// The position is that of the value, not of its key. For id = "7" the text reads: "id" is a
// string, expected an integer.
Fault wrong_kind(const toml::node& node, std::string_view key, std::string_view wanted) {
  return Fault{node.source().begin, fmt::format("\"{}\" is {}, expected {}", key, kind_of(node), wanted)};
}

// An absent key has no place of its own, so the fault points to where the table that lacks it
// begins.
Fault missing(const toml::node& owner, std::string_view key) {
  return Fault{owner.source().begin, fmt::format("missing key \"{}\"", key)};
}

// The string is moved out of the reader's tree, which is dropped after reading.
std::expected<std::string, Fault> text_at(toml::node& node, std::string_view key) {
  auto* value = node.as_string();
  if (value == nullptr) return std::unexpected(wrong_kind(node, key, "a string"));
  // The reader checks its input, but nothing that is not UTF-8 may enter.
  if (!hosts_base::is_utf8(value->get())) {
    return std::unexpected(Fault{node.source().begin, fmt::format("\"{}\" is not valid UTF-8", key)});
  }
  // This empties the string in the tree, so a node's text can be taken just once.
  return std::move(value->get());
}

std::expected<std::uint64_t, Fault> number_at(const toml::node& node, std::string_view key,
                                              std::uint64_t highest) {
  const auto* value = node.as_integer();
  if (value == nullptr) return std::unexpected(wrong_kind(node, key, "an integer"));
  const std::int64_t number = value->get();
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With the
  // version's limit of 4294967295, 4294967296 is refused and 0 is accepted.
  if (number < 0 || static_cast<std::uint64_t>(number) > highest) {
    return std::unexpected(
        Fault{node.source().begin, fmt::format("\"{}\" is {}, out of range 0 to {}", key, number, highest)});
  }
  return static_cast<std::uint64_t>(number);
}

// Each element of an array of tables, or the fault of the first that is not one.
template <typename Read>
std::expected<void, Fault> each_table(toml::node& node, std::string_view key, Read read) {
  auto* array = node.as_array();
  if (array == nullptr) return std::unexpected(wrong_kind(node, key, "an array of tables"));
  // An empty array succeeds without calling read. Elements read before a fault stay with the
  // caller, which drops its partial record when it passes the fault on.
  for (toml::node& element : *array) {
    auto* table = element.as_table();
    if (table == nullptr) return std::unexpected(wrong_kind(element, key, "an array of tables"));
    if (auto done = read(*table); !done) return std::unexpected(done.error());
  }
  return {};
}

// Both keys are required, and "on" is looked up first, so an entry with neither is reported as
// missing "on". Other keys in the table are ignored here, whereas the quick reader declines a text
// that has them.
std::expected<DiskEntry, Fault> read_entry(toml::table& table) {
  DiskEntry entry;
  const toml::node* on = table.get("on");
  if (on == nullptr) return std::unexpected(missing(table, "on"));
  const auto* flag = on->as_boolean();
  if (flag == nullptr) return std::unexpected(wrong_kind(*on, "on", "a boolean"));
  entry.on = flag->get();
  toml::node* line = table.get("line");
  if (line == nullptr) return std::unexpected(missing(table, "line"));
  auto text = text_at(*line, "line");
  if (!text) return std::unexpected(text.error());
  entry.text = std::move(*text);
  return entry;
}

std::expected<DiskSet, Fault> read_set(toml::table& table) {
  // All three keys are optional. An absent id stays unset in the record, which lets settled tell
  // it from a stated 0.
  DiskSet set;
  if (const toml::node* id = table.get("id")) {
    auto number = number_at(*id, "id", static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!number) return std::unexpected(number.error());
    set.id = *number;
  }
  if (toml::node* name = table.get("name")) {
    auto text = text_at(*name, "name");
    if (!text) return std::unexpected(text.error());
    set.name = std::move(*text);
  }
  if (toml::node* entries = table.get("entries")) {
    auto done = each_table(*entries, "entries", [&](toml::table& entry) -> std::expected<void, Fault> {
      auto read = read_entry(entry);
      if (!read) return std::unexpected(read.error());
      set.entries.push_back(std::move(*read));
      return {};
    });
    if (!done) return std::unexpected(done.error());
  }
  return set;
}

std::expected<OnDisk, Fault> read_document(toml::table& root) {
  OnDisk disk;
  const toml::node* version = root.get("version");
  // The empty position makes this message come out without a line and column.
  if (version == nullptr) return std::unexpected(Fault{{}, "missing key \"version\""});
  auto number = number_at(*version, "version", std::numeric_limits<std::uint32_t>::max());
  if (!number) return std::unexpected(number.error());
  disk.version = static_cast<std::uint32_t>(*number);
  // A document without "sets" is valid and gives no sets. The version is read first, so a fault in
  // it is reported ahead of any in the sets.
  if (toml::node* sets = root.get("sets")) {
    auto done = each_table(*sets, "sets", [&](toml::table& set) -> std::expected<void, Fault> {
      auto read = read_set(set);
      if (!read) return std::unexpected(read.error());
      disk.sets.push_back(std::move(*read));
      return {};
    });
    if (!done) return std::unexpected(done.error());
  }
  return disk;
}

std::expected<OnDisk, Fault> read_toml(std::string_view text) {
  // The check gives the text's size when every octet is valid; any smaller value is the place of
  // the first bad one.
  if (const std::size_t bad = hosts_base::first_invalid_utf8(text); bad != text.size()) {
    const std::string_view before = text.substr(0, bad);
    const auto line = static_cast<toml::source_index>(std::count(before.begin(), before.end(), '\n') + 1);
    const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const auto column = static_cast<toml::source_index>(bad - line_start + 1);
    return std::unexpected(Fault{{line, column}, "the text is not valid UTF-8"});
  }
  try {
    toml::table root = toml::parse(text);
    // The records take their strings out of the tree, so they do not depend on it once it is
    // destroyed on return.
    return read_document(root);
  } catch (const toml::parse_error& error) {
    // The library's error is also a std::exception, so this handler must stand before the general
    // one, which would lose the position.
    return std::unexpected(Fault{error.source().begin, std::string(error.description())});
  } catch (const std::bad_alloc&) {
    // Not a fault of the text: the reading entry point refuses it as such.
    throw;
  } catch (const std::exception& error) {
    return std::unexpected(Fault{{}, error.what()});
  }
}

// The records, once read: the schema version, then the identifiers.
std::expected<Configuration, RefusalReason> settled(OnDisk disk) {
  if (disk.version > current_schema) return std::unexpected(refusal::WrittenByNewer{disk.version});

  Configuration configuration;
  configuration.sets.reserve(disk.sets.size());
  for (DiskSet& read : disk.sets) {
    ConfiguredSet set;
    // Name and entries are moved out, but the id is left in the disk record: the check for repeats
    // below needs to know whether it was stated, which value_or(0) no longer shows.
    set.name = std::move(read.name);
    set.id = read.id.value_or(0);
    set.lines = std::move(read.entries);
    configuration.sets.push_back(std::move(set));
  }
  // A stated identifier may not repeat one before it; a set without one
  // counts as 0 here, so "id = 0" after an unnumbered set is a repeat.
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(disk.sets.size());
  for (std::size_t i = 0; i < disk.sets.size(); ++i) {
    const std::uint64_t id = configuration.sets[i].id;
    // Only a stated id can be refused. Two sets without one both count as 0 and pass; ids 3 and 3
    // are refused as a duplicate of 3.
    if (disk.sets[i].id && seen.contains(id)) return std::unexpected(refusal::DuplicateIdentifier{id});
    seen.insert(id);
    configuration.highest_id = std::max(configuration.highest_id, id);
  }
  // Unnumbered sets, and sets stating 0, are numbered on from the largest.
  for (ConfiguredSet& set : configuration.sets) {
    // This needs a loop of its own, because the largest stated id must be known before any is
    // handed out. Ids 0, 5, 0 become 6, 5, 7; numbering as they came could give the first set an
    // id that a later one states.
    if (set.id == 0) set.id = ++configuration.highest_id;
  }
  return configuration;
}

}  // namespace

namespace reading {

std::optional<std::expected<Configuration, RefusalReason>> in_own_layout(std::string_view text) {
  auto disk = read_own_layout(text);
  // None means the text was not taken and another reader may try. Once it is taken, a refusal from
  // settled, such as a repeated identifier, is the final answer.
  if (!disk) return std::nullopt;
  return settled(std::move(*disk));
}

std::optional<std::expected<Configuration, RefusalReason>> in_any_layout(std::string_view text) {
  auto disk = read_any_layout(text);
  if (!disk) return std::nullopt;
  return settled(std::move(*disk));
}

std::expected<Configuration, RefusalReason> as_toml(std::string_view text) {
  // A refusal also counts as an answer here, so the library is asked only when the quick reader
  // declined the text.
  if (auto read = in_any_layout(text)) return std::move(*read);
  return by_the_library(text);
}

std::expected<Configuration, RefusalReason> by_the_library(std::string_view text) {
  auto disk = read_toml(text);
  // Faults of reading become a message for the person here; refusals from settled already have
  // their own kinds and pass through unchanged.
  if (!disk) return std::unexpected(not_a_configuration(disk.error()));
  return settled(std::move(*disk));
}

}  // namespace reading

std::expected<Configuration, RefusalReason> Configuration::parse(std::string_view text) {
  if (auto read = reading::in_own_layout(text)) return std::move(*read);
  return reading::as_toml(text);
}

}  // namespace hosts_config
