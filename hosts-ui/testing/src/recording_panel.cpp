/*
 * Stands in for the panel and its platform window, recording calls and replaying user actions.
 * Setters log a value as text and then store it, while the click, drag and choose methods run
 * whatever handler was last registered through the matching `on_` method. Some actions consult
 * stored state first, so the setters have to run before such a click means anything. `making` and
 * `failing` wrap a ready panel or an error as the factory that code under test calls.
 */
#include "hosts_ui_testing/recording_panel.hpp"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "hosts_base/text.hpp"

namespace hosts_ui_testing {

using hosts_ui::window::PanelRow;
using hosts_ui::window::PlatformError;

// Gives one line per call in call order, each ending in a newline: `set_report_kind(2)` becomes
// "report_kind = 2". Calls logged with an empty value, such as `show`, leave a space after the
// equals sign.
std::string written(const Log& log) {
  std::string text;
  for (const Call& call : log) text += fmt::format("{} = {}\n", call.what, call.value);
  return text;
}

std::string debug(const PanelRow& row) {
  return fmt::format("PanelRow {{ text: {}, detail: {}, kind: {}, on: {} }}", hosts_base::quoted(row.text),
                     hosts_base::quoted(row.detail), row.kind, hosts_base::flag(row.on));
}

namespace {

std::string debug(const std::vector<std::string>& lines) {
  std::string text = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? ", " : "") + hosts_base::quoted(lines[i]);
  return text + "]";
}

std::string debug(const std::vector<PanelRow>& rows) {
  std::string text = "[";
  // The qualification is needed: inside this unnamed namespace the two list overloads hide the row
  // overload outside it, so a plain `debug(rows[i])` would not find it.
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ", " : "") + hosts_ui_testing::debug(rows[i]);
  return text + "]";
}

// A copy, so that a handler may install another one while it runs.
template <typename Handler, typename... Args>
void run_handler(const Handler& handler, Args... args) {
  // An unset handler makes the action a silent no-op, because calling an empty `std::function`
  // would throw `std::bad_function_call`. As each run works on a fresh copy, state that a mutable
  // handler captured by value does not carry over to the next run.
  if (!handler) return;
  Handler running = handler;
  running(args...);
}

}  // namespace

// The log keeps the size as passed in, while `extent` holds it multiplied by `scale` and rounded
// to whole numbers. At a scale of 1.5, a width of 101 gives 151.5 and is stored as 152.
void FakePlatformWindow::set_size(double width, double height) {
  log_.push_back({"window.set_size", fmt::format("({}, {})", width, height)});
  extent = {static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
}

// Converted like the size, but positions may be negative, and `std::lround` takes halves away from
// zero: at a scale of 1.5, x = -3 gives -4.5 and is stored as -5.
void FakePlatformWindow::set_position(double x, double y) {
  log_.push_back({"window.set_position", fmt::format("({}, {})", x, y)});
  where = {static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale))};
}

void RecordingPanel::drag(float dx, float dy) {
  run_handler(handlers.dragged, dx, dy);
}

// The click is dropped while `pin_available` is false, even if a handler is installed. `pinned` is
// left alone here; it changes through `set_pinned`.
void RecordingPanel::click_pin() {
  if (pin_available) run_handler(handlers.pin_clicked);
}

void RecordingPanel::click_row(int row) {
  // `at` throws `std::out_of_range` for a row that is not there, and a negative index becomes a
  // huge unsigned one and throws too. Any kind other than `set_row` is treated as an entry.
  const bool set_row = rows.at(static_cast<std::size_t>(row)).kind == hosts_ui::panel::set_row;
  // The handler receives the index within the whole list, not a count among rows of the same kind.
  run_handler(set_row ? handlers.set_clicked : handlers.entry_clicked, row);
}

void RecordingPanel::choose_editor() {
  run_handler(handlers.editor_chosen);
}

void RecordingPanel::choose_settings() {
  run_handler(handlers.settings_chosen);
}

void RecordingPanel::choose_quit() {
  run_handler(handlers.quit_chosen);
}

void RecordingPanel::set_rows(const std::vector<PanelRow>& value) {
  log.push_back({"rows", debug(value)});
  rows = value;
}

void RecordingPanel::set_summary(std::string value) {
  log.push_back({"summary", hosts_base::quoted(value)});
  summary = std::move(value);
}

void RecordingPanel::set_pinned(bool value) {
  log.push_back({"pinned", std::string(hosts_base::flag(value))});
  pinned = value;
}

void RecordingPanel::set_pin_available(bool value) {
  log.push_back({"pin_available", std::string(hosts_base::flag(value))});
  pin_available = value;
}

void RecordingPanel::set_notice(std::string value) {
  log.push_back({"notice", hosts_base::quoted(value)});
  notice = std::move(value);
}

void RecordingPanel::set_report_kind(int value) {
  log.push_back({"report_kind", fmt::format("{}", value)});
  report_kind = value;
}

void RecordingPanel::set_report_heading(std::string value) {
  log.push_back({"report_heading", hosts_base::quoted(value)});
  report_heading = std::move(value);
}

void RecordingPanel::set_report_lines(std::vector<std::string> value) {
  log.push_back({"report_lines", debug(value)});
  report_lines = std::move(value);
}

void RecordingPanel::set_window_width(float value) {
  log.push_back({"window_width", fmt::format("{}", value)});
  window_width = value;
}

void RecordingPanel::set_window_min_height(float value) {
  log.push_back({"window_min_height", fmt::format("{}", value)});
  window_min_height = value;
}

void RecordingPanel::set_dark(bool value) {
  log.push_back({"dark", std::string(hosts_base::flag(value))});
  dark = value;
}

void RecordingPanel::on_dragged(std::function<void(float, float)> handler) {
  handlers.dragged = std::move(handler);
}

void RecordingPanel::on_pin_clicked(std::function<void()> handler) {
  handlers.pin_clicked = std::move(handler);
}

void RecordingPanel::on_set_clicked(std::function<void(int)> handler) {
  handlers.set_clicked = std::move(handler);
}

void RecordingPanel::on_entry_clicked(std::function<void(int)> handler) {
  handlers.entry_clicked = std::move(handler);
}

void RecordingPanel::on_editor_chosen(std::function<void()> handler) {
  handlers.editor_chosen = std::move(handler);
}

void RecordingPanel::on_settings_chosen(std::function<void()> handler) {
  handlers.settings_chosen = std::move(handler);
}

void RecordingPanel::on_quit_chosen(std::function<void()> handler) {
  handlers.quit_chosen = std::move(handler);
}

// The attempt is logged even when it fails, but `shown` changes only on success. The stored error
// is copied out rather than consumed, so later calls keep failing until `show_fails` is cleared.
std::expected<void, PlatformError> RecordingPanel::show() {
  log.push_back({"show", ""});
  if (show_fails) return std::unexpected(*show_fails);
  shown = true;
  return {};
}

// On failure `shown` keeps its earlier value, so a panel that was visible still counts as visible.
std::expected<void, PlatformError> RecordingPanel::hide() {
  log.push_back({"hide", ""});
  if (hide_fails) return std::unexpected(*hide_fails);
  shown = false;
  return {};
}

// The function shares ownership of one panel and returns that same panel on each call, so the
// test's own pointer sees everything done to it.
hosts_ui::window::MakePanel making(std::shared_ptr<RecordingPanel> panel) {
  return [panel]() -> std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, PlatformError> {
    return panel;
  };
}

// The error is held by value and copied out on each call, so the function can be called repeatedly
// and outlives the argument.
hosts_ui::window::MakePanel failing(PlatformError error) {
  return [error]() -> std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, PlatformError> {
    return std::unexpected(error);
  };
}

}  // namespace hosts_ui_testing
