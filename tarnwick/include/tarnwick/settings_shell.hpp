#pragma once
// The settings window, one at a time: opening it filled from the settings
// file, the login item and the update knowledge, and the handlers of its ten
// callbacks and its close request.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hosts_client/removal.hpp"
#include "hosts_registration/login.hpp"
#include "hosts_ui/settings_window.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/updates.hpp"

namespace tarnwick {

// What the settings window needs of the toolkit and the system.
struct SettingsSystem {
  hosts_ui::window::MakeSettings make;
  std::function<bool()> system_is_dark;
  // In front of every other window, keyboard included.
  std::function<void(hosts_ui::window::SettingsWindow&)> bring_forward;
  std::function<hosts_registration::login::AtLogin()> at_login;
  std::function<hosts_registration::login::AtLogin(bool wanted_on)> set_at_login;
  // The removal's two later steps.
  hosts_client::Step unregister;
  hosts_client::Step forget;
  // Ends the process at once with status 0.
  std::function<void()> leave;
  Updating updating;

  // The service manager and the person's files; the toolkit's parts, the
  // way out and the poster are the caller's to fill.
  static SettingsSystem of_the_system();
};

// The open settings window as the settings slot keeps it.
class OpenSettings final : public OpenWindow {
 public:
  explicit OpenSettings(std::shared_ptr<hosts_ui::window::SettingsWindow> window)
      : window(std::move(window)) {}
  void dress(bool dark) override;

  std::shared_ptr<hosts_ui::window::SettingsWindow> window;
};

// The window the slot holds, or null.
std::shared_ptr<hosts_ui::window::SettingsWindow> settings_window_of(const SettingsSlot& slot);

// Opens the settings window, or brings the open one forward.
void open_settings(const std::shared_ptr<SettingsSlot>& slot, const std::shared_ptr<Client>& client,
                   const std::shared_ptr<UpdatesSlot>& updates, const SettingsSystem& system);

// Installs the handlers of the ten callbacks and of the close request.
void wire_settings(const std::shared_ptr<hosts_ui::window::SettingsWindow>& window,
                   const std::shared_ptr<SettingsSlot>& slot, const std::shared_ptr<Client>& client,
                   const std::shared_ptr<UpdatesSlot>& updates, const SettingsSystem& system);

}  // namespace tarnwick
