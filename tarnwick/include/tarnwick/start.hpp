#pragma once
// The normal start: the sets read once, the panel built and wired, the one
// connection to the helper, the shared cells, the appearance, the observers,
// the status item and the automatic update check.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hosts_tray/shell.hpp"
#include "hosts_ui/panel_window.hpp"
#include "tarnwick/arguments.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/observers.hpp"
#include "tarnwick/panel_callbacks.hpp"
#include "tarnwick/preview.hpp"
#include "tarnwick/press.hpp"
#include "tarnwick/settings_shell.hpp"
#include "tarnwick/tray_panel.hpp"

namespace tarnwick {

// Where the program was started from, for the start-up line.
std::string where_started(const std::expected<std::filesystem::path, std::string>& executable);

// The path of the running program, or the system's words for why it cannot be had.
std::expected<std::filesystem::path, std::string> running_executable();

// The observers a start installs, each handed the window its notification
// is about.
struct Observers {
  std::function<void()> appearance;
  std::function<void(NativeHandle)> took_focus;
  std::function<void(NativeHandle)> lost_focus;
  std::function<void(NativeHandle)> resized;
};

// What a start needs of the window toolkit and the system.
struct Platform {
  hosts_ui::window::MakePanel make_panel;
  std::function<std::shared_ptr<NativeWindow>(hosts_ui::window::PanelWindow&)> native_of;
  Later later;
  std::function<bool()> system_is_dark;
  std::function<std::shared_ptr<hosts_client::Ask>()> connect;
  std::function<std::expected<std::filesystem::path, std::string>()> executable;
  Registration registration;
  // Application-wide steps: no Dock icon, the observers, the status item.
  std::function<void()> become_an_accessory;
  std::function<void(Observers)> observe;
  std::function<void(bool nothing_in_force, std::unique_ptr<hosts_tray::shell::Panel>,
                     hosts_tray::shell::OnChosen)>
      install_status_item;
  std::function<void()> quit;
  // What makes the editor and the settings window; the start opens them
  // over the slots it makes.
  EditorPlatform editor;
  SettingsSystem settings;
  // Starts the automatic update check on its thread.
  std::function<void(std::shared_ptr<UpdatesSlot>)> ask_about_updates;
};

// Everything a normal start made, kept for the run.
struct Started {
  Around around;
  PanelCells cells;
  std::shared_ptr<hosts_ui::window::PanelWindow> panel;
  std::shared_ptr<NativeWindow> native;
  std::shared_ptr<EditorSlot> editor;
  std::shared_ptr<SettingsSlot> settings;
  std::shared_ptr<UpdatesSlot> updates;
  // The panel's footer and the status item's menu lead here.
  Choices choices;
  bool nothing_in_force = true;
};

// Up to the point where the preview would take over.
Started prepare(const Arguments& arguments, const Platform& platform);
// The rest of a normal start, up to the event loop.
void go_live(Started& started, const Platform& platform);

}  // namespace tarnwick
