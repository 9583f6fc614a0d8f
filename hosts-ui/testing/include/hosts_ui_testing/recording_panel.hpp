#pragma once
// A quick-access panel without a display, for the shell's tests. It keeps
// every property it is given, with the panel's own defaults, and writes one
// readable line into its log for every setter, show and hide, and for every
// step taken on its platform window, all in the order they happened. The
// installed handlers are kept so that a test can act as the person would.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/panel_window.hpp"
#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/report.hpp"

namespace hosts_ui_testing {

// One entry of the log: what was written or done, and with which value in
// its debug form ("\"text\"", "true", "82", "[PanelRow { ... }]"; empty for
// show and hide).
struct Call {
  std::string what;
  std::string value;
  friend bool operator==(const Call&, const Call&) = default;
};

using Log = std::vector<Call>;

// Every call in the log, one per line, "what = value": for failure messages.
std::string written(const Log& log);

// The debug form of a panel row: PanelRow { text: "a", detail: "", kind: 1, on: true }.
std::string debug(const hosts_ui::window::PanelRow& row);

// The platform window behind a fake window. Its sizes are physical pixels:
// set_size and set_position scale the logical points they get by
// `scale_factor` and round. Steps are logged as "window.set_size" and
// "window.set_position" with "(width, height)" or "(x, y)" in logical points.
class FakePlatformWindow final : public hosts_ui::window::PlatformWindow {
 public:
  explicit FakePlatformWindow(Log& log) : log_(log) {}

  // Nothing until a test says the native window exists.
  std::optional<std::uintptr_t> handle;
  hosts_ui::window::PhysicalPoint where;
  hosts_ui::window::PhysicalSize extent;
  double scale = 1.0;

  std::optional<std::uintptr_t> native_handle() const override { return handle; }
  hosts_ui::window::PhysicalPoint position() const override { return where; }
  hosts_ui::window::PhysicalSize size() const override { return extent; }
  double scale_factor() const override { return scale; }
  void set_size(double width, double height) override;
  void set_position(double x, double y) override;

 private:
  Log& log_;
};

class RecordingPanel final : public hosts_ui::window::PanelWindow {
 public:
  RecordingPanel() = default;
  RecordingPanel(const RecordingPanel&) = delete;
  RecordingPanel& operator=(const RecordingPanel&) = delete;

  // Everything written and done so far, in order.
  Log log;

  // The properties as last written; the defaults are those of a panel just made.
  std::vector<hosts_ui::window::PanelRow> rows;
  std::string summary;
  bool pinned = false;
  bool pin_available = true;
  std::string notice;
  int report_kind = hosts_ui::report::no_report;
  std::string report_heading;
  std::vector<std::string> report_lines;
  float window_width = 0;
  float window_min_height = 0;
  bool dark = false;
  bool shown = false;

  // When set, show or hide fails with this error (and is still logged).
  std::optional<hosts_ui::window::PlatformError> show_fails;
  std::optional<hosts_ui::window::PlatformError> hide_fails;

  // The installed handlers; empty until the shell installs one.
  struct Handlers {
    std::function<void(float, float)> dragged;
    std::function<void()> pin_clicked;
    std::function<void(int)> set_clicked;
    std::function<void(int)> entry_clicked;
    std::function<void()> editor_chosen;
    std::function<void()> settings_chosen;
    std::function<void()> quit_chosen;
  } handlers;

  FakePlatformWindow platform{log};

  // What the person can do, as the panel answers it: each invokes the
  // installed handler, if any. A click on "Keep open" invokes nothing while
  // the pin is not available; a click on a row invokes `set_clicked` for a
  // row of kind 0 and `entry_clicked` otherwise, and a row that is not there
  // cannot be clicked (std::out_of_range).
  void drag(float dx, float dy);
  void click_pin();
  void click_row(int row);
  void choose_editor();
  void choose_settings();
  void choose_quit();

  // The log from this point on only: forgets what was logged so far.
  void forget() { log.clear(); }

  void set_rows(const std::vector<hosts_ui::window::PanelRow>& rows) override;
  void set_summary(std::string summary) override;
  void set_pinned(bool pinned) override;
  void set_pin_available(bool available) override;
  void set_notice(std::string notice) override;
  void set_report_kind(int kind) override;
  void set_report_heading(std::string heading) override;
  void set_report_lines(std::vector<std::string> lines) override;
  void set_window_width(float width) override;
  void set_window_min_height(float height) override;
  float get_window_min_height() const override { return window_min_height; }
  // The rows' least height, unless a test gives the layout's own (a box shown).
  std::optional<float> least;
  float least_height() const override { return least.value_or(window_min_height); }
  void set_dark(bool dark) override;

  void on_dragged(std::function<void(float dx, float dy)> handler) override;
  void on_pin_clicked(std::function<void()> handler) override;
  void on_set_clicked(std::function<void(int row)> handler) override;
  void on_entry_clicked(std::function<void(int row)> handler) override;
  void on_editor_chosen(std::function<void()> handler) override;
  void on_settings_chosen(std::function<void()> handler) override;
  void on_quit_chosen(std::function<void()> handler) override;

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  std::expected<void, hosts_ui::window::PlatformError> hide() override;
  hosts_ui::window::PlatformWindow& window() override { return platform; }
};

// A maker of panels that hands out the given panel, as `quick_access` and
// the shell's start-up expect, and one that refuses with the given error.
hosts_ui::window::MakePanel making(std::shared_ptr<RecordingPanel> panel);
hosts_ui::window::MakePanel failing(hosts_ui::window::PlatformError error);

}  // namespace hosts_ui_testing
