#pragma once
// The toolkit side of the editor window: the port built over the editor's
// markup. Needs a running QGuiApplication (or QApplication).

#include <expected>
#include <memory>

#include "hosts_ui/editor_window.hpp"

namespace hosts_ui_qt {

// A `hosts_ui::window::MakeEditor`: the editor, not yet shown, or why the
// toolkit could not make it. Its window() is a QuickPlatformWindow.
std::expected<std::shared_ptr<hosts_ui::window::EditorWindow>, hosts_ui::window::PlatformError> make_editor();

}  // namespace hosts_ui_qt
