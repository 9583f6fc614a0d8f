#pragma once
// A normal start against the temporary home, with the panel, its native
// window, the editor and settings windows, the helper and the registration
// all replaced by recording fakes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui_testing/recording_editor.hpp"
#include "hosts_ui_testing/recording_panel.hpp"
#include "hosts_ui_testing/recording_settings.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick_testing/recording_native.hpp"
#include "tarnwick_testing/scripted_helper.hpp"

namespace tarnwick_tests {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

// Three sets: Work partly on, Dev off with a blank line between its two
// entries, and Blank with only a line of spaces.
inline hosts_config::Configuration three_sets() {
  return hosts_config::Configuration::of({
      {"Work", {BlockLine::enabled("10.0.0.1 a.test"), BlockLine::disabled("10.0.0.2 b.test")}, 1},
      {"Dev",
       {BlockLine::disabled("127.0.0.1 api.test"), BlockLine::disabled(""),
        BlockLine::disabled("::1 db.test")},
       2},
      {"Blank", {BlockLine::disabled("  ")}, 3},
  });
}

inline void write_sets(const hosts_config::Configuration& configuration) {
  ASSERT_TRUE(configuration.write_to(hosts_paths::configuration_file()));
}

// A sets file of these bytes, for files the reader refuses.
inline void write_sets_text(const std::string& bytes) {
  std::filesystem::create_directories(hosts_paths::configuration_file().parent_path());
  hosts_testing::write_file(hosts_paths::configuration_file(), bytes);
}

// The journal's texts, without their time stamps.
inline std::vector<std::string> journal() {
  std::vector<std::string> texts;
  std::error_code ec;
  if (!std::filesystem::exists(hosts_paths::journal_file(), ec)) return texts;
  const std::string whole = hosts_testing::read_file(hosts_paths::journal_file());
  std::size_t start = 0;
  while (start < whole.size()) {
    const std::size_t end = whole.find('\n', start);
    const std::string line = whole.substr(start, end - start);
    texts.push_back(line.size() > 21 ? line.substr(21) : line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return texts;
}

inline void forget_journal() {
  std::error_code ec;
  std::filesystem::remove(hosts_paths::journal_file(), ec);
}

inline std::string sets_file() {
  return hosts_testing::read_file(hosts_paths::configuration_file());
}

struct Shell {
  hosts_testing::TempHome home;  // a home of its own for every shell
  std::shared_ptr<hosts_ui_testing::RecordingPanel> panel =
      std::make_shared<hosts_ui_testing::RecordingPanel>();
  std::shared_ptr<tarnwick_testing::RecordingNative> native =
      std::make_shared<tarnwick_testing::RecordingNative>(panel->log);
  std::shared_ptr<tarnwick_testing::ScriptedHelper> helper =
      std::make_shared<tarnwick_testing::ScriptedHelper>();
  hosts_ui_testing::EditorMaker editors;
  std::shared_ptr<hosts_ui_testing::RecordingSettings> settings_opened =
      std::make_shared<hosts_ui_testing::RecordingSettings>();
  tarnwick_testing::ScriptedRegistration registration;
  std::vector<std::function<void()>> later;
  int quits = 0;
  int update_checks = 0;
  bool installed = false;
  bool nothing_in_force = false;
  std::unique_ptr<hosts_tray::shell::Panel> tray_panel;
  hosts_tray::shell::OnChosen on_chosen;
  tarnwick::Observers observers;
  bool dark = false;
  std::filesystem::path executable = "/Applications/Tarnwick.app/Contents/MacOS/Tarnwick";

  tarnwick::Platform platform() {
    tarnwick::Platform p;
    p.make_panel = hosts_ui_testing::making(panel);
    p.native_of = [this](hosts_ui::window::PanelWindow&) { return native; };
    p.later = [this](std::function<void()> work) { later.push_back(std::move(work)); };
    p.system_is_dark = [this] { return dark; };
    p.connect = [this] { return helper; };
    p.executable = [this]() -> std::expected<std::filesystem::path, std::string> { return executable; };
    p.registration = registration.seam();
    p.become_an_accessory = [] {};
    p.observe = [this](tarnwick::Observers given) { observers = std::move(given); };
    p.install_status_item = [this](bool nothing, std::unique_ptr<hosts_tray::shell::Panel> given,
                                   hosts_tray::shell::OnChosen chosen) {
      installed = true;
      nothing_in_force = nothing;
      tray_panel = std::move(given);
      on_chosen = std::move(chosen);
    };
    p.quit = [this] { ++quits; };
    p.editor = {editors.maker(), [this] { return dark; }};
    p.settings = tarnwick::SettingsSystem::acting_on_nothing();
    // Reached through the shell: the window's own handlers keep a copy of
    // the settings system, which must not hold the window.
    p.settings.make = [this] { return hosts_ui_testing::making(settings_opened)(); };
    p.settings.system_is_dark = [this] { return dark; };
    p.settings.bring_forward = [](hosts_ui::window::SettingsWindow&) {};
    p.settings.leave = p.quit;
    // No event loop runs here: whatever an update thread posts is dropped.
    p.settings.updating = tarnwick::Updating::acting_on_nothing([](std::function<void()>) { return false; });
    p.settings.updating.executable = p.executable;
    p.ask_about_updates = [this](std::shared_ptr<tarnwick::UpdatesSlot>) { ++update_checks; };
    return p;
  }

  tarnwick::Started start(std::vector<std::string> words = {"Tarnwick"}) {
    return tarnwick::prepare(tarnwick::Arguments{std::move(words)}, platform());
  }
};

}  // namespace tarnwick_tests
