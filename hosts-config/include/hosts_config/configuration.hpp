#pragma once
// The person's sets in memory, the sets file they are read from and written
// to, and why a sets file was not taken.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts_core/block.hpp"

namespace hosts_config {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

// One set: its name, its lines and an identifier that stays the same while
// the set exists, wherever it moves.
struct ConfiguredSet {
  std::string name;
  std::vector<BlockLine> lines;
  std::uint64_t id = 0;

  // Appends the text as given; on when it holds anything but white space.
  void add_entry(std::string text);
  // Replaces the line's text and keeps its on flag; false when out of range.
  bool change_entry(std::size_t line, std::string text);
  bool remove_entry(std::size_t line);
  // The line moves to `to` (or to the end when `to` is beyond it); false when
  // `line` is out of range or the line would stay where it is.
  bool move_entry_to(std::size_t line, std::size_t to);

  bool operator==(const ConfiguredSet&) const = default;
};

// What a removal hands back so that it can be undone.
struct Removed {
  ConfiguredSet set;
  std::size_t index = 0;  // the position the set had
  bool operator==(const Removed&) const = default;
};

// Why a sets file was not taken.
namespace refusal {
struct CannotBeRead {
  std::string description;  // the system's words for the failure
  bool operator==(const CannotBeRead&) const = default;
};
struct NotAConfiguration {
  std::string message;  // the first line of the reader's message
  bool operator==(const NotAConfiguration&) const = default;
};
struct WrittenByNewer {
  std::uint32_t schema = 0;  // the version the file states
  bool operator==(const WrittenByNewer&) const = default;
};
struct DuplicateIdentifier {
  std::uint64_t id = 0;
  bool operator==(const DuplicateIdentifier&) const = default;
};
}  // namespace refusal

using RefusalReason = std::variant<refusal::CannotBeRead, refusal::NotAConfiguration, refusal::WrittenByNewer,
                                   refusal::DuplicateIdentifier>;

// The reason in words, such as "has two sets claiming the identifier 7".
std::string text_of(const RefusalReason& reason);

struct Refusal {
  std::filesystem::path file;  // the path that was read
  RefusalReason reason;

  // The reason's words, ": " and the path (bytes that are not UTF-8 shown
  // as replacement characters).
  std::string display() const;
  bool operator==(const Refusal&) const = default;
};

// The schema version this build reads and writes.
inline constexpr std::uint32_t current_schema = 1;

// The file's keys, as read, before identifiers are settled. An entry is
// kept as the line it becomes, so that settling moves whole lists.
using DiskEntry = BlockLine;
struct DiskSet {
  std::optional<std::uint64_t> id;
  std::string name;
  std::vector<DiskEntry> entries;
};
struct OnDisk {
  std::uint32_t version = 0;
  std::vector<DiskSet> sets;
};

// The largest sets file that is read; a larger one is refused unread. The
// helper takes at most a mebibyte of names and line texts, which the
// writer's layout makes at most about 33 MB (a million empty lines of 31
// octets); half as much again is room for comments and a layout by hand.
inline constexpr std::size_t largest_sets_file_octets = 48 * 1024 * 1024;

struct Configuration {
  std::vector<ConfiguredSet> sets;  // in file order
  std::uint64_t highest_id = 0;     // the largest identifier issued so far

  // Reading: a missing file is an empty configuration, any other problem a
  // refusal naming the path.
  static std::expected<Configuration, Refusal> read();  // the sets file
  static std::expected<Configuration, Refusal> read_from(const std::filesystem::path& path);
  static std::expected<Configuration, RefusalReason> parse(std::string_view text);

  // The file's text in its one layout.
  std::string render() const;
  // Replaces the file atomically with `render`'s text; never over a file of
  // a newer schema. True when the file now holds this configuration.
  bool write_to(const std::filesystem::path& path) const;
  // The same, saying why the file was not replaced when it was not.
  std::expected<void, std::string> replace(const std::filesystem::path& path) const;

  std::vector<BlockSet> as_sets() const&;
  // The same sets, their texts moved out of a configuration that is done.
  std::vector<BlockSet> as_sets() &&;

  // The sets as given; `highest_id` is their largest identifier.
  static Configuration of(std::vector<ConfiguredSet> sets);

  // Appends an empty set under a new identifier and returns that identifier.
  std::uint64_t add(std::string name);
  std::optional<Removed> remove(std::uint64_t id);
  // Puts a removed set back at its old place (or the end, when the list is
  // now shorter); false, dropping it, when its identifier is taken again.
  bool put_back(Removed removed);
  bool rename(std::uint64_t id, std::string name);
  bool move_set_to(std::size_t from, std::size_t to);
  // Moves one line to the end of another set.
  bool move_entry_between(std::uint64_t from, std::size_t line, std::uint64_t to);

  // Where the set with this identifier stands in `sets`, the first one
  // should two share it.
  std::optional<std::size_t> position_of(std::uint64_t id) const;
  const ConfiguredSet* by_id(std::uint64_t id) const;
  ConfiguredSet* by_id_mut(std::uint64_t id);

  // Copies a press's lines into the sets when they match set by set in name
  // and number of lines; false, changing nothing, otherwise.
  bool take_from(const std::vector<BlockSet>& states);
  // Takes the states and writes the file, unless they already match.
  bool remember_to(const std::vector<BlockSet>& states, const std::filesystem::path& path);

  bool operator==(const Configuration&) const = default;

 private:
  std::uint64_t next_id();
};

}  // namespace hosts_config
