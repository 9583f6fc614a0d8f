#pragma once
// The status report: every set and line, and whether the hosts file's block
// has it in effect.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_cli/outcome.hpp"
#include "hosts_core/block.hpp"

namespace hosts_cli::status {

using hosts_core::block::BlockSet;

// One status line before alignment.
struct Reported {
  std::string left;         // a set's name, an address token, or a whole line
  std::string right;        // the rest of an entry line after its address; else empty
  std::string_view indent;  // "" for a set's header, two spaces for its lines
  bool on = false;
  friend bool operator==(const Reported&, const Reported&) = default;
};

std::vector<Reported> describe(const BlockSet& set);
BlockSet all_off(const BlockSet& set);
std::vector<outcome::Row> aligned(const std::vector<Reported>& lines);
std::vector<outcome::Row> status_rows(const std::vector<BlockSet>& configured,
                                      const std::vector<BlockSet>& managed);

// The sets that the hosts file's block holds: none when the file cannot be
// read, its markup is broken, or it has no block.
std::vector<BlockSet> managed_sets(const std::filesystem::path& hosts_file);

}  // namespace hosts_cli::status
