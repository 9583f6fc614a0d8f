/*
 * Refills the panel from the configured sets, making rows again just for sets whose name or lines
 * differ from those kept by the last fill. sets_ remembers how many rows and lines in force each
 * set gave, and rows_ holds the rows of all sets in one run. The window gets the full list, the
 * summary and the height at the end, even when nothing changed.
 */
#include "hosts_ui/panel_refill.hpp"

namespace hosts_ui::window {

void PanelRefill::fill(PanelWindow& window, std::span<const hosts_config::ConfiguredSet> sets) {
  // Positions are part of a row, so sets added or removed make every row again.
  if (sets.size() != sets_.size()) {
    sets_.clear();
    rows_.clear();
  }
  std::size_t at = 0;
  std::size_t in_force = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto& set = sets[i];
    if (i < sets_.size() && sets_[i].name == set.name && sets_[i].lines == set.lines) {
      // An unchanged set still moves at past its rows, or the next changed set would overwrite
      // them.
      at += sets_[i].rows;
      in_force += sets_[i].in_force;
      continue;
    }
    made_.clear();
    const std::size_t on = panel::Panel::add_rows(made_, set.name, set.lines, i);
    // With 3 rows kept and 5 made, two blank rows go in after the third and later sets' rows shift
    // by two; the loop below then writes all five. A set not kept yet counts as 0.
    const std::size_t before = i < sets_.size() ? sets_[i].rows : 0;
    const auto first = rows_.begin() + static_cast<std::ptrdiff_t>(at);
    if (made_.size() > before) {
      rows_.insert(first + static_cast<std::ptrdiff_t>(before), made_.size() - before, PanelRow{});
    } else if (made_.size() < before) {
      const auto end = first + static_cast<std::ptrdiff_t>(before);
      rows_.erase(end - static_cast<std::ptrdiff_t>(before - made_.size()), end);
    }
    for (std::size_t r = 0; r < made_.size(); ++r) rows_[at + r] = row_of(made_[r]);
    Kept kept{set.name, set.lines, made_.size(), on};
    if (i < sets_.size()) {
      sets_[i] = std::move(kept);
    } else {
      sets_.push_back(std::move(kept));
    }
    at += made_.size();
    in_force += on;
  }
  window.set_rows(rows_);
  window.set_summary(panel::Panel::summary_of(sets.size(), in_force));
  window.set_window_min_height(panel_min_height(rows_.size()));
}

}  // namespace hosts_ui::window
