#include "hosts_core/switching.hpp"

#include <algorithm>

#include "hosts_base/text.hpp"

namespace hosts_core::switching {

bool in_force(const block::BlockSet& set) {
  return std::any_of(set.lines.begin(), set.lines.end(), [](const block::BlockLine& l) { return l.on; });
}

std::vector<block::BlockSet> with_set_toggled(const std::vector<block::BlockSet>& sets, std::size_t set) {
  auto copy = sets;
  if (set >= copy.size()) return copy;
  auto& lines = copy[set].lines;
  const bool any_on = in_force(copy[set]);
  for (auto& line : lines) line.on = !any_on && !hosts_base::trim_white_space(line.text).empty();
  return copy;
}

std::vector<block::BlockSet> with_entry_toggled(const std::vector<block::BlockSet>& sets, std::size_t set,
                                                std::size_t line) {
  auto copy = sets;
  if (set < copy.size() && line < copy[set].lines.size())
    copy[set].lines[line].on = !copy[set].lines[line].on;
  return copy;
}

}  // namespace hosts_core::switching
