#pragma once
// The panel filled again and again from the sets being edited. The window's
// rows of every set whose name and lines are what they were at the last
// fill are kept rather than made again, so that a keystroke in one line
// makes the rows of its own set alone. The window is given exactly what
// fill(window, Panel::of(sets)) would give it. UI thread only.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_core/block.hpp"
#include "hosts_ui/panel.hpp"
#include "hosts_ui/panel_window.hpp"

namespace hosts_ui::window {

class PanelRefill {
 public:
  void fill(PanelWindow& window, std::span<const hosts_config::ConfiguredSet> sets);

 private:
  // A set as it was at the last fill, and what its rows were.
  struct Kept {
    std::string name;
    std::vector<hosts_core::block::BlockLine> lines;
    std::size_t rows = 0;  // its set row and its entry rows
    std::size_t in_force = 0;
  };

  std::vector<Kept> sets_;
  std::vector<PanelRow> rows_;
  std::vector<panel::Row> made_;  // a changed set's rows, before they are drawn on one line
};

}  // namespace hosts_ui::window
