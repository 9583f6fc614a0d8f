#pragma once
// What a start needs of the toolkit and the system, as the running
// application has it: the panel, the editor and the settings window over
// their markup, the panel's native window, the desktop's appearance, the one
// connection to the helper and the service manager. The observers and the
// status item are the caller's to add.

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

// Needs a running QApplication. A preview's settings window and update
// check act on nothing outside the process.
tarnwick::Platform system_platform(bool preview = false);

// The toolkit window behind the panel, or null.
QQuickWindow* quick_window_of(hosts_ui::window::PanelWindow& panel);

}  // namespace tarnwick_qt
