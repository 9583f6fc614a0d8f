/*
 * Makes the values and sentences that the settings window shows, without touching the window
 * itself. SettingsView::of gathers a starting view from the switches, the login item's state and
 * the list of places. The functions that tell how a drop or an install ended visit a variant with
 * one lambda for each alternative, so an alternative without a sentence does not compile.
 */
#include "hosts_ui/settings.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "hosts_base/overloaded.hpp"
#include "hosts_base/text.hpp"
#include "hosts_paths/paths.hpp"

namespace hosts_ui::settings {
namespace {

using hosts_base::Overloaded;

// Paths are bytes; the window shows text.
std::string shown(const std::filesystem::path& path) {
  return hosts_base::lossy_utf8(path.native());
}

}  // namespace

std::vector<Place> places() {
  // settings_height multiplies by the number of these places, so an entry added here can make the
  // window taller.
  return {
      {shown(hosts_paths::backups_directory()), "Backups of the file, the last ten"},
      {shown(hosts_paths::snapshot_file()), "The copy taken before the first change, which never rotates"},
      {shown(hosts_paths::journal_file()), "What the product did"},
      {shown(hosts_paths::helper_log_file()), "What the helper did, which runs as another user"},
      {shown(hosts_paths::settings_file()), "What you set here"},
  };
}

int stage_number(const RemovalStage& stage) {
  // The window takes the stage as a plain int, so the number carries no text; what a Said stage
  // has to tell goes to the window separately.
  const StageNumber number =
      std::visit(hosts_base::Overloaded{[](const NotAsked&) { return StageNumber::NotAsked; },
                                        [](const Asked&) { return StageNumber::Asked; },
                                        [](const Said&) { return StageNumber::Said; }},
                 stage);
  return static_cast<int>(number);
}

// Fields not set here, such as the version and the updates' text, keep the defaults of
// SettingsView until the caller fills them in.
SettingsView SettingsView::of(bool reset_system, bool reset_browsers,
                              hosts_registration::login::AtLogin launch) {
  SettingsView view;
  view.launch = std::move(launch);
  // The qualified name is needed: inside this member function a plain places would find the view's
  // own field instead of the function.
  view.places = settings::places();
  view.reset_system = reset_system;
  view.reset_browsers = reset_browsers;
  return view;
}

std::string what_the_drop_said(const hosts_ipc::outcome::Outcome& outcome) {
  namespace kinds = hosts_ipc::outcome::kinds;
  // std::visit wants one return type from all the lambdas, so those returning a literal have to
  // declare std::string.
  return std::visit(
      Overloaded{
          [](const kinds::Unchanged&) -> std::string { return "There was nothing to drop."; },
          [](const kinds::Applied&) -> std::string { return "Dropped."; },
          [](const kinds::Refused& refused) -> std::string {
            // front() on an empty list is undefined, so a refusal without issues gets its own
            // sentence. With three issues just the first reason is shown.
            if (refused.issues.empty()) return "The helper declined.";
            return refused.issues.front().reason;
          },
          [](const kinds::NotUnderstood&) -> std::string {
            return "The helper is an older build and did not understand.";
          },
          [](const kinds::NoAnswer&) -> std::string { return "No answer — the helper did not say."; },
      },
      outcome);
}

std::string what_the_install_said(
    const std::expected<hosts_launcher::Installed, hosts_launcher::InstallError>& result) {
  // A failed install ends in this branch, because result-> below may be used only when there is a
  // value.
  if (!result) {
    return std::visit(Overloaded{
                          [](const hosts_launcher::Unquotable&) -> std::string {
                            return "The path could not be safely quoted, so nothing was written.";
                          },
                          [](const hosts_launcher::NotOurs& not_ours) {
                            return fmt::format("A file that is not ours is at {}; it was left untouched.",
                                               shown(not_ours.path));
                          },
                          [](const hosts_launcher::Io& io) {
                            return fmt::format("The command could not be installed: {}.", io.text);
                          },
                      },
                      result.error());
  }
  // From here on the command is in place, and what became of the PATH is told separately. A failed
  // profile update is therefore a second sentence after a success, not an error.
  const std::string first = result->replaced
                                ? fmt::format("Updated the command at {}.", shown(result->launcher))
                                : fmt::format("Installed the command at {}.", shown(result->launcher));
  // These sentences begin with a space because they are joined straight onto the first: "Installed
  // the command at /a/b. Its directory is already on your PATH."
  const std::string second = std::visit(
      Overloaded{
          [](const hosts_launcher::Added& added) {
            return fmt::format(" Added its directory to your PATH in {}. Open a new terminal to use it.",
                               shown(added.profile));
          },
          [](const hosts_launcher::AlreadyOnPath&) -> std::string {
            return " Its directory is already on your PATH.";
          },
          [](const hosts_launcher::ShellNotRecognised&) -> std::string {
            return " Your login shell was not recognised — put its directory on your PATH yourself.";
          },
          [](const hosts_launcher::Failed& failed) {
            return fmt::format(" The shell profile could not be updated: {}.", failed.text);
          },
      },
      result->profile);
  return first + second;
}

}  // namespace hosts_ui::settings
