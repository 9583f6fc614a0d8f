#pragma once
// The toolkit side of the settings window: the port built over its markup.
// Needs a running QGuiApplication (or QApplication).

#include <expected>
#include <memory>

#include "hosts_ui/settings_window.hpp"

namespace hosts_ui_qt {

// A `hosts_ui::window::MakeSettings`: the settings window, not yet shown, or
// why the toolkit could not make it. Its window() is a QuickPlatformWindow.
std::expected<std::shared_ptr<hosts_ui::window::SettingsWindow>, hosts_ui::window::PlatformError>
make_settings();

}  // namespace hosts_ui_qt
