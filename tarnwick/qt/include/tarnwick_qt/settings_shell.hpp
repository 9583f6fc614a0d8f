#pragma once
// The settings window and the update threads on the toolkit: the window over
// its markup, brought forward through its native window, and the update
// threads' posts through the UI event loop.

#include "tarnwick/settings_shell.hpp"
#include "tarnwick/start.hpp"

namespace tarnwick_qt {

// What the settings window needs of the toolkit and the system, from the
// rest of the platform. Needs a running QApplication; `leave` is the
// platform's quit. A preview's window acts on nothing outside the process.
tarnwick::SettingsSystem settings_system(const tarnwick::Platform& platform, bool preview = false);

}  // namespace tarnwick_qt
