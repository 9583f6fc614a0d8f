#pragma once
// The rules that turn a click on a set or on one line into the wanted sets.

#include <cstddef>
#include <vector>

#include "hosts_core/block.hpp"

namespace hosts_core::switching {

// True when at least one line of the set is on.
bool in_force(const block::BlockSet& set);

// Switches the set over where it stands: a set with any line on is switched
// wholly off; otherwise every line that is not blank is switched on.
void switch_over(block::BlockSet& set);

// Flips one line's flag where it stands, whatever its text; a line beyond
// the list changes nothing.
void flip(block::BlockSet& set, std::size_t line);

// A copy with one set switched over. An index beyond the list gives an
// unchanged copy.
std::vector<block::BlockSet> with_set_toggled(const std::vector<block::BlockSet>& sets, std::size_t set);

// A copy with one line's flag flipped. Either index beyond its list gives an
// unchanged copy.
std::vector<block::BlockSet> with_entry_toggled(const std::vector<block::BlockSet>& sets, std::size_t set,
                                                std::size_t line);

}  // namespace hosts_core::switching
