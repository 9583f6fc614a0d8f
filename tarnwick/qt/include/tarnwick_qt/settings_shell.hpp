#pragma once
// The settings window and the update threads on the toolkit: the window over
// its markup, brought forward through its native window, the update threads'
// posts through the UI event loop, and the platform's Settings choice and
// automatic check.

#include <memory>

#include "tarnwick/settings_shell.hpp"
#include "tarnwick/start.hpp"

namespace tarnwick_qt {

// The cells the Settings choice works on; the start makes them after the
// choice has been given to the panel, so they are filled in afterwards.
struct SettingsCells {
  std::shared_ptr<tarnwick::SettingsSlot> slot;
  std::shared_ptr<tarnwick::Client> client;
  std::shared_ptr<tarnwick::UpdatesSlot> updates;

  void reach(const tarnwick::Started& started);
};

// What the settings window needs of the toolkit and the system. Needs a
// running QApplication; `leave` is the platform's quit. A preview's window
// acts on nothing outside the process.
tarnwick::SettingsSystem settings_system(const tarnwick::Platform& platform, bool preview = false);

// Gives the platform its Settings choice and its automatic update check;
// the choice does nothing until the cells are reached.
std::shared_ptr<SettingsCells> give_settings(tarnwick::Platform& platform, bool preview = false);

}  // namespace tarnwick_qt
