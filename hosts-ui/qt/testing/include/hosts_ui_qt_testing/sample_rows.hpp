#pragma once
// The panel rows the window tests and the screenshot checks draw.

#include <vector>

#include "hosts_ui/panel_window.hpp"

namespace hosts_ui_qt::testing {

// A few rows of every look: set rows off and on, entry rows on and off.
std::vector<hosts_ui::window::PanelRow> sample_rows();

}  // namespace hosts_ui_qt::testing
