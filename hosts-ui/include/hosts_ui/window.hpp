#pragma once
// The window helpers: each takes a view model and copies it, field by field
// and in a fixed order, into a window's properties. UI thread only.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts_ui/panel.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui/report.hpp"

namespace hosts_ui::window {

struct PanelStart {
  std::optional<std::string> notice;  // shown in a notice box; "Keep open" cannot be pressed then
  bool pinned = false;
};

// The text with every line break in it drawn as "\u21b5", so that a name
// or a line from a hand-edited file stays on its one line.
std::string on_one_line(std::string_view text);

// A row of the panel as its window holds it.
PanelRow row_of(const panel::Row& row);

// The least height the panel asks for with this many rows, capped at 520.
float panel_min_height(std::size_t rows);

std::expected<std::shared_ptr<PanelWindow>, PlatformError> quick_access(const MakePanel& make,
                                                                        const panel::Panel& panel,
                                                                        const PanelStart& start);
void fill(PanelWindow& window, const panel::Panel& panel);
void show_report(PanelWindow& window, const std::optional<report::Report>& report);
void dress_panel(PanelWindow& window, bool dark);

}  // namespace hosts_ui::window
