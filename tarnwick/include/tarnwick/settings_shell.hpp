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
#include "hosts_launcher/launcher.hpp"
#include "hosts_registration/login.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_ui/settings_window.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/helper_transport.hpp"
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
  // Puts the command-line tool at this path on the PATH.
  std::function<std::expected<hosts_launcher::Installed, hosts_launcher::InstallError>(
      const std::filesystem::path& tool)>
      install_command = [](const std::filesystem::path& tool)
      -> std::expected<hosts_launcher::Installed, hosts_launcher::InstallError> {
    // A launcher that could only fail is not installed.
    if (auto there = hosts_launcher::runnable(tool); !there) return std::unexpected(there.error());
    return hosts_launcher::install(tool, std::nullopt);
  };
  // Writes the settings file; false when it was not written.
  std::function<bool(const hosts_settings::Settings&)> write_settings = [](const hosts_settings::Settings& settings) {
    return settings.write();
  };
  // Ends the process at once with status 0.
  std::function<void()> leave;
  Updating updating;

  // The service manager and the person's files; the toolkit's parts, the
  // way out and the poster are the caller's to fill.
  static SettingsSystem of_the_system();
  // The same window acting on nothing outside the process: the login item
  // stays off, nothing is installed or written, and the removal's later
  // steps refuse. Each control answers as a refusal or a missing answer.
  static SettingsSystem acting_on_nothing();
};

// Why a preview's command-line install writes nothing.
inline constexpr std::string_view a_preview_writes_nothing = "this is a preview, which writes nothing";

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
