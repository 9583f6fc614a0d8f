/*
 * Switches a whole set or a single line on or off. The in-place functions do the work, and the
 * others apply them to a copy, which comes back unchanged when a position is out of range.
 */
#include "hosts_core/switching.hpp"

#include <algorithm>

#include "hosts_core/blank_line.hpp"

namespace hosts_core::switching {

bool in_force(const block::BlockSet& set) {
  return std::any_of(set.lines.begin(), set.lines.end(), [](const block::BlockLine& l) { return l.on; });
}

void switch_over(block::BlockSet& set) {
  // Read before the loop, which changes these same flags. On and off become off and off; if none
  // is on, all but blank lines go on.
  const bool any_on = in_force(set);
  for (auto& line : set.lines) line.on = !any_on && !block::is_blank(line.text);
}

void flip(block::BlockSet& set, std::size_t line) {
  if (line < set.lines.size()) set.lines[line].on = !set.lines[line].on;
}

std::vector<block::BlockSet> with_set_toggled(const std::vector<block::BlockSet>& sets, std::size_t set) {
  auto copy = sets;
  if (set < copy.size()) switch_over(copy[set]);
  return copy;
}

std::vector<block::BlockSet> with_entry_toggled(const std::vector<block::BlockSet>& sets, std::size_t set,
                                                std::size_t line) {
  auto copy = sets;
  if (set < copy.size()) flip(copy[set], line);
  return copy;
}

}  // namespace hosts_core::switching
