#include "hosts_ui/panel.hpp"

#include <fmt/format.h>

#include "hosts_core/blank_line.hpp"

namespace hosts_ui::panel {

using hosts_core::block::is_blank;

Panel Panel::of(std::span<const hosts_core::block::BlockSet> sets) {
  Panel panel;
  std::size_t most_rows = sets.size();
  for (const auto& set : sets) most_rows += set.lines.size();
  panel.rows.reserve(most_rows);
  std::size_t in_force = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto& set = sets[i];
    std::size_t lines = 0;
    std::size_t on = 0;
    for (const auto& line : set.lines) {
      if (is_blank(line.text)) continue;
      ++lines;
      if (line.on) ++on;
    }
    in_force += on;
    panel.rows.push_back({.text = set.name,
                          .detail = fmt::format("{} of {}", on, lines),
                          .set = i,
                          .entry = 0,
                          .kind = 0,
                          .on = on > 0});
    // Blank lines get no row but keep their place in the count, so that a
    // row still names its line's position in the set.
    for (std::size_t j = 0; j < set.lines.size(); ++j) {
      const auto& line = set.lines[j];
      if (is_blank(line.text)) continue;
      panel.rows.push_back({.text = line.text, .detail = {}, .set = i, .entry = j, .kind = 1, .on = line.on});
    }
  }
  panel.summary = fmt::format("{} sets, {} in force", sets.size(), in_force);
  return panel;
}

}  // namespace hosts_ui::panel
