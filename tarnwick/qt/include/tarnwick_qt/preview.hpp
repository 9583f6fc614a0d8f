#pragma once
// The preview on the toolkit: the windows over their markup, the timers of
// the event loop, standard output, and a run that lasts until the last
// window of the application closes.

#include "tarnwick/preview.hpp"
#include "tarnwick/start.hpp"

namespace tarnwick_qt {

// Needs a running QApplication.
tarnwick::PreviewPlatform preview_platform(const tarnwick::Platform& platform);

// From now on the event loop ends once no window of the application is
// visible any more: closed, or hidden by its own close request.
void end_with_the_last_window();

// Shows the window the arguments choose and runs the event loop until its
// last window closes; the process's status.
int run_preview(const tarnwick::Arguments& arguments, tarnwick::Started& started,
                const tarnwick::Platform& platform);

}  // namespace tarnwick_qt
