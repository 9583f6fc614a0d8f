#pragma once
// What the settings window shows: the record the window helpers copy into
// it, the places where the programs keep their files, the stages of the
// two-step removal, and the result lines of "Drop now" and of putting the
// command on the PATH. Pure computation; only the path functions are asked.

#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hosts_ipc/outcome.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_registration/login.hpp"

namespace hosts_ui::settings {

// One row of the places list.
struct Place {
  std::string path;  // the path as it is shown
  std::string what;  // what lies there
  friend bool operator==(const Place&, const Place&) = default;
};

// The five places, in the order the window lists them, from the paths as
// they are now.
std::vector<Place> places();

// Nothing asked yet: the window offers "Remove…".
struct NotAsked {
  friend bool operator==(const NotAsked&, const NotAsked&) = default;
};
// Asked for and waiting to be confirmed.
struct Asked {
  friend bool operator==(const Asked&, const Asked&) = default;
};
// The removal ran; the text says what it did.
struct Said {
  std::string text;
  friend bool operator==(const Said&, const Said&) = default;
};
using RemovalStage = std::variant<NotAsked, Asked, Said>;

// The numbers the window shows the stages by. The markup reads them by these
// names (`RemovalStage.Asked`), handed over by the toolkit side.
enum class StageNumber : int {
  NotAsked = 0,
  Asked = 1,
  Said = 2,
};

// The number the window shows the stage by.
int stage_number(const RemovalStage& stage);

struct SettingsView {
  hosts_registration::login::AtLogin launch;
  std::vector<Place> places;
  std::string dropped;
  std::string command_line_said;
  std::optional<std::string> updates_said;  // none: an empty line
  std::optional<std::string> version;       // none: this copy cannot say
  RemovalStage removal;
  bool reset_system = false;
  bool reset_browsers = false;
  bool updates_on = true;
  bool updates_offered = false;
  bool command_line_offered = true;

  // The view of a window just opened: the five places, nothing said yet,
  // nothing asked, updates on and not offered, the command line offered.
  static SettingsView of(bool reset_system, bool reset_browsers, hosts_registration::login::AtLogin launch);

  friend bool operator==(const SettingsView&, const SettingsView&) = default;
};

// The result line of "Drop now".
std::string what_the_drop_said(const hosts_ipc::outcome::Outcome& outcome);

// The result line of putting the command on the PATH.
std::string what_the_install_said(
    const std::expected<hosts_launcher::Installed, hosts_launcher::InstallError>& result);

}  // namespace hosts_ui::settings
