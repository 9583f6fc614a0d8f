#pragma once
// What the quick-access panel shows: one summary line and a flat list of
// rows, a row for every set followed by a row for every line of it that is
// not blank. Pure computation over the sets handed in.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_core/block.hpp"

namespace hosts_ui::panel {

// A row's kind, by the values the markup compares against.
inline constexpr std::uint8_t set_row = 0;
inline constexpr std::uint8_t entry_row = 1;

struct Row {
  std::string text;       // the set's name, or the line's text as stored
  std::string detail;     // "{} of {}" for a set row, empty for an entry row
  std::size_t set = 0;    // the set's position in the given list
  std::size_t entry = 0;  // the line's position among all lines of its set; 0 for a set row
  std::uint8_t kind = set_row;  // set_row or entry_row
  bool on = false;
  friend bool operator==(const Row&, const Row&) = default;
};

struct Panel {
  std::vector<Row> rows;
  std::string summary;

  static Panel of(std::span<const hosts_core::block::BlockSet> sets);

  // The rows `of` gives the set at `position` in its list, its set row
  // first, appended to `rows`; answers how many of its lines are in force.
  static std::size_t add_rows(std::vector<Row>& rows, std::string_view name,
                              std::span<const hosts_core::block::BlockLine> lines, std::size_t position);
  // The summary of that many sets and lines in force.
  static std::string summary_of(std::size_t sets, std::size_t in_force);
};

}  // namespace hosts_ui::panel
