#pragma once
// What a start needs of the toolkit and the system, as the running
// application has it: the panel over its markup, its native window, the
// desktop's appearance, the one connection to the helper and the service
// manager. The observers and the status item are the caller's to add.

#include <string_view>

#include "hosts_ui/panel_window.hpp"
#include "tarnwick/start.hpp"

class QQuickWindow;

namespace tarnwick_qt {

// The helper serves a process only while all the code it runs comes from
// the sealed bundle or the system's own libraries, so the application makes
// none at run time: markup is interpreted and windows are drawn in
// software, without a compiler of shaders or of script. Call it before the
// QApplication is made.
void make_no_code_at_run_time();

// Needs a running QApplication.
tarnwick::Platform system_platform();

// The toolkit window behind the panel, or null.
QQuickWindow* quick_window_of(hosts_ui::window::PanelWindow& panel);

// For the choices whose windows come later: "{} is not built yet" on
// standard error.
void not_built_yet(std::string_view what);

}  // namespace tarnwick_qt
