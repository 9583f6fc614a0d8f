#pragma once
// The toolkit side of the quick-access panel: the port built over the
// panel's markup. Needs a running QGuiApplication (or QApplication).

#include <expected>
#include <memory>

#include "hosts_ui/geometry.hpp"
#include "hosts_ui/panel_window.hpp"

namespace hosts_ui_qt {

// A `hosts_ui::window::MakePanel`: the panel, not yet shown, or why the
// toolkit could not make it. Its window() is a QuickPlatformWindow.
std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, hosts_ui::window::PlatformError> make_panel();
// The same panel laid out by the given lengths rather than the table's.
std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, hosts_ui::window::PlatformError> make_panel_laid_out(
    const hosts_ui::geometry::Panel& geometry);

}  // namespace hosts_ui_qt
