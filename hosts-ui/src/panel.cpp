/*
 * Flattens sets of lines into a single list of rows, a heading for each set followed by its lines
 * that aren't blank. Panel::of adds up the switched-on counts that add_rows returns and puts the
 * total in the summary.
 */
#include "hosts_ui/panel.hpp"

#include <fmt/format.h>

#include "hosts_core/blank_line.hpp"

namespace hosts_ui::panel {

using hosts_core::block::is_blank;

Panel Panel::of(std::span<const hosts_core::block::BlockSet> sets) {
  Panel panel;
  // An upper bound, one heading per set plus every line, so the rows never reallocate while being
  // added.
  std::size_t most_rows = sets.size();
  for (const auto& set : sets) most_rows += set.lines.size();
  panel.rows.reserve(most_rows);
  std::size_t in_force = 0;
  for (std::size_t i = 0; i < sets.size(); ++i)
    in_force += add_rows(panel.rows, sets[i].name, sets[i].lines, i);
  panel.summary = summary_of(sets.size(), in_force);
  return panel;
}

std::size_t Panel::add_rows(std::vector<Row>& rows, std::string_view name,
                            std::span<const hosts_core::block::BlockLine> lines, std::size_t position) {
  // Counted in a pass of its own because the heading goes in before the lines. An on line, a blank
  // one and an off one give “1 of 2”, with entries 0 and 2.
  std::size_t counted = 0;
  std::size_t on = 0;
  for (const auto& line : lines) {
    if (is_blank(line.text)) continue;
    ++counted;
    if (line.on) ++on;
  }
  rows.push_back({.text = std::string(name),
                  .detail = fmt::format("{} of {}", on, counted),
                  .set = position,
                  .entry = 0,
                  .kind = set_row,
                  .on = on > 0});
  // Blank lines get no row but keep their place in the count, so that a
  // row still names its line's position in the set.
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const auto& line = lines[j];
    if (is_blank(line.text)) continue;
    rows.push_back({.text = line.text, .detail = {}, .set = position, .entry = j, .kind = entry_row, .on = line.on});
  }
  return on;
}

std::string Panel::summary_of(std::size_t sets, std::size_t in_force) {
  return fmt::format("{} sets, {} in force", sets, in_force);
}

}  // namespace hosts_ui::panel
