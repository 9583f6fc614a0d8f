/*
 * Plays the settings window for tests, with its controls driven by method calls. A click passes
 * the wanted state to a handler and leaves the stored field alone; the field changes only when the
 * matching setter is called, which also logs the value. Several clicks look at stored flags or the
 * removal stage first and do nothing if the control would not be usable. The two factory helpers
 * at the end deliver either a shared window or an error.
 */
#include "hosts_ui_testing/recording_settings.hpp"

#include <fmt/format.h>

#include <utility>

#include "hosts_base/text.hpp"

namespace hosts_ui_testing {

using hosts_ui::settings::StageNumber;
using hosts_ui::window::PlatformError;
using hosts_ui::window::SettingsPlace;

std::string debug(const SettingsPlace& place) {
  return fmt::format("SettingsPlace {{ path: {}, what: {} }}", hosts_base::quoted(place.path),
                     hosts_base::quoted(place.what));
}

namespace {

std::string flag(bool value) {
  return std::string(hosts_base::flag(value));
}

// A copy, so that a handler may install another one while it runs.
template <typename Handler, typename... Args>
void invoke(const Handler& handler, Args... args) {
  // A control without a handler ignores the click instead of throwing from an empty
  // `std::function`.
  if (!handler) return;
  Handler running = handler;
  running(args...);
}

}  // namespace

// The handler is told the state being asked for, not the present one: with `reset_system` false it
// receives true. Until `set_reset_system(true)` is called the field stays false, so a second click
// would ask for true again.
void RecordingSettings::click_reset_system() {
  invoke(handlers.reset_system_toggled, !reset_system);
}

void RecordingSettings::click_reset_browsers() {
  invoke(handlers.reset_browsers_toggled, !reset_browsers);
}

void RecordingSettings::click_drop_now() {
  invoke(handlers.flush_now);
}

// Does nothing while `launch_available` is false, so a test must make it available before
// expecting `launch_toggled` to run.
void RecordingSettings::click_launch() {
  if (launch_available) invoke(handlers.launch_toggled, !launch_on);
}

void RecordingSettings::click_updates_switch() {
  invoke(handlers.updates_toggled, !updates_on);
}

// One button has two meanings, chosen at the moment of the click: `install_now` while
// `updates_offered` is true, `check_now` otherwise.
void RecordingSettings::click_updates_button() {
  invoke(updates_offered ? handlers.install_now : handlers.check_now);
}

void RecordingSettings::click_install_command_line() {
  if (command_line_offered) invoke(handlers.install_command_line);
}

// Removal takes two steps. This first click counts only at stage `NotAsked`, and the handler must
// move the stage to `Asked` through `set_removal_stage` before `click_remove_everything` has any
// effect. The stage is stored as an int, hence the casts from `StageNumber`.
void RecordingSettings::click_remove() {
  if (removal_stage == static_cast<int>(StageNumber::NotAsked)) invoke(handlers.removal_asked);
}

// Ignored at any stage but `Asked`, so confirming twice runs the handler once if it has moved the
// stage on.
void RecordingSettings::click_remove_everything() {
  if (removal_stage == static_cast<int>(StageNumber::Asked)) invoke(handlers.removal_confirmed);
}

// With no handler the answer is true, the opposite of `RecordingEditor::request_close`, so the two
// cannot be swapped in a test that installs none. The handler runs from a copy and may therefore
// replace itself.
bool RecordingSettings::request_close() {
  if (!handlers.close_requested) return true;
  auto running = handlers.close_requested;
  return running();
}

void RecordingSettings::set_reset_system(bool on) {
  log.push_back({"reset_system", flag(on)});
  reset_system = on;
}

void RecordingSettings::set_reset_browsers(bool on) {
  log.push_back({"reset_browsers", flag(on)});
  reset_browsers = on;
}

void RecordingSettings::set_dropped(std::string text) {
  log.push_back({"dropped", hosts_base::quoted(text)});
  dropped = std::move(text);
}

void RecordingSettings::set_launch_on(bool on) {
  log.push_back({"launch_on", flag(on)});
  launch_on = on;
}

void RecordingSettings::set_launch_available(bool available) {
  log.push_back({"launch_available", flag(available)});
  launch_available = available;
}

void RecordingSettings::set_launch_because(std::string text) {
  log.push_back({"launch_because", hosts_base::quoted(text)});
  launch_because = std::move(text);
}

void RecordingSettings::set_updates_on(bool on) {
  log.push_back({"updates_on", flag(on)});
  updates_on = on;
}

void RecordingSettings::set_updates_said(std::string text) {
  log.push_back({"updates_said", hosts_base::quoted(text)});
  updates_said = std::move(text);
}

void RecordingSettings::set_updates_offered(bool offered) {
  log.push_back({"updates_offered", flag(offered)});
  updates_offered = offered;
}

void RecordingSettings::set_version_said(std::string text) {
  log.push_back({"version_said", hosts_base::quoted(text)});
  version_said = std::move(text);
}

void RecordingSettings::set_command_line_offered(bool offered) {
  log.push_back({"command_line_offered", flag(offered)});
  command_line_offered = offered;
}

void RecordingSettings::set_command_line_said(std::string text) {
  log.push_back({"command_line_said", hosts_base::quoted(text)});
  command_line_said = std::move(text);
}

void RecordingSettings::set_places(std::vector<SettingsPlace> rows) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ", " : "") + debug(rows[i]);
  // The closing bracket is added here, so no places at all are logged as "[]". The rows must be
  // turned into text before they are moved into `places`.
  log.push_back({"places", text + "]"});
  places = std::move(rows);
}

void RecordingSettings::set_removal_stage(int stage) {
  log.push_back({"removal_stage", fmt::format("{}", stage)});
  removal_stage = stage;
}

void RecordingSettings::set_removal_caveat(std::string text) {
  log.push_back({"removal_caveat", hosts_base::quoted(text)});
  removal_caveat = std::move(text);
}

void RecordingSettings::set_removal_said(std::string text) {
  log.push_back({"removal_said", hosts_base::quoted(text)});
  removal_said = std::move(text);
}

void RecordingSettings::set_window_height(float height) {
  log.push_back({"window_height", fmt::format("{}", height)});
  window_height = height;
}

void RecordingSettings::set_dark(bool on) {
  log.push_back({"dark", flag(on)});
  dark = on;
}

// A refused attempt is still logged, and `shown` keeps its earlier value.
std::expected<void, PlatformError> RecordingSettings::show() {
  log.push_back({"show", ""});
  if (show_fails) return std::unexpected(*show_fails);
  shown = true;
  return {};
}

// Each call returns the same window, with ownership shared between the function and the test, so
// state and log accumulate across calls.
hosts_ui::window::MakeSettings making(std::shared_ptr<RecordingSettings> window) {
  return [window]() -> std::expected<std::shared_ptr<hosts_ui::window::SettingsWindow>, PlatformError> {
    return window;
  };
}

// Has its own name because an overload of `failing` taking the same `PlatformError` could not
// differ by return type alone.
hosts_ui::window::MakeSettings failing_settings(PlatformError error) {
  return [error]() -> std::expected<std::shared_ptr<hosts_ui::window::SettingsWindow>, PlatformError> {
    return std::unexpected(error);
  };
}

}  // namespace hosts_ui_testing
