#pragma once
// A settings window without a display, for the shell's tests. It keeps every
// property it is given, with the window's own defaults, and writes one
// readable line into its log for every setter, for show, and for every step
// taken on its platform window, in the order they happened, in the same log
// form as the recording panel. The installed handlers are kept so that a
// test can act as the person would.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/settings_window.hpp"
#include "hosts_ui_testing/recording_panel.hpp"

namespace hosts_ui_testing {

class RecordingSettings final : public hosts_ui::window::SettingsWindow {
 public:
  RecordingSettings() = default;
  RecordingSettings(const RecordingSettings&) = delete;
  RecordingSettings& operator=(const RecordingSettings&) = delete;

  // Everything written and done so far, in order.
  Log log;

  // The properties as last written; the defaults are those of a window just made.
  bool reset_system = false;
  bool reset_browsers = false;
  std::string dropped;
  bool launch_on = false;
  bool launch_available = true;
  std::string launch_because;
  bool updates_on = false;
  std::string updates_said;
  bool updates_offered = false;
  std::string version_said;
  bool command_line_offered = true;
  std::string command_line_said;
  std::vector<hosts_ui::window::SettingsPlace> places;
  int removal_stage = static_cast<int>(hosts_ui::settings::StageNumber::NotAsked);
  std::string removal_caveat;
  std::string removal_said;
  float window_height = 0;
  bool dark = false;
  bool shown = false;

  // What `content_height` answers: the height the content is said to need.
  float content_needs = 0;
  // When set, show fails with this error (and is still logged).
  std::optional<hosts_ui::window::PlatformError> show_fails;

  struct Handlers {
    std::function<void()> check_now;
    std::function<void()> install_now;
    std::function<void()> flush_now;
    std::function<void()> install_command_line;
    std::function<void(bool)> launch_toggled;
    std::function<void(bool)> updates_toggled;
    std::function<void(bool)> reset_system_toggled;
    std::function<void(bool)> reset_browsers_toggled;
    std::function<void()> removal_asked;
    std::function<void()> removal_confirmed;
    std::function<bool()> close_requested;
  } handlers;

  FakePlatformWindow platform{log};

  // What the person can do, as the window answers it. A switch asks for the
  // opposite of what it shows and does not move; the launch switch takes no
  // click while it is not available; the update button checks or installs
  // as `updates_offered` says; "Remove…" and "Remove everything" can be
  // clicked only in their stage. Each invokes the installed handler, if any.
  void click_reset_system();
  void click_reset_browsers();
  void click_drop_now();
  void click_launch();
  void click_updates_switch();
  void click_updates_button();
  void click_install_command_line();
  void click_remove();
  void click_remove_everything();
  // The close button: true when the window is to be hidden.
  bool request_close();

  // The log from this point on only.
  void forget() { log.clear(); }

  void set_reset_system(bool on) override;
  bool get_reset_system() const override { return reset_system; }
  void set_reset_browsers(bool on) override;
  bool get_reset_browsers() const override { return reset_browsers; }
  void set_dropped(std::string text) override;
  std::string get_dropped() const override { return dropped; }
  void set_launch_on(bool on) override;
  bool get_launch_on() const override { return launch_on; }
  void set_launch_available(bool available) override;
  bool get_launch_available() const override { return launch_available; }
  void set_launch_because(std::string text) override;
  std::string get_launch_because() const override { return launch_because; }
  void set_updates_on(bool on) override;
  bool get_updates_on() const override { return updates_on; }
  void set_updates_said(std::string text) override;
  std::string get_updates_said() const override { return updates_said; }
  void set_updates_offered(bool offered) override;
  bool get_updates_offered() const override { return updates_offered; }
  void set_version_said(std::string text) override;
  std::string get_version_said() const override { return version_said; }
  void set_command_line_offered(bool offered) override;
  bool get_command_line_offered() const override { return command_line_offered; }
  void set_command_line_said(std::string text) override;
  std::string get_command_line_said() const override { return command_line_said; }
  void set_places(std::vector<hosts_ui::window::SettingsPlace> rows) override;
  std::vector<hosts_ui::window::SettingsPlace> get_places() const override { return places; }
  void set_removal_stage(int stage) override;
  int get_removal_stage() const override { return removal_stage; }
  void set_removal_caveat(std::string text) override;
  std::string get_removal_caveat() const override { return removal_caveat; }
  void set_removal_said(std::string text) override;
  std::string get_removal_said() const override { return removal_said; }
  void set_window_height(float height) override;
  float get_window_height() const override { return window_height; }
  void set_dark(bool on) override;
  bool get_dark() const override { return dark; }
  float content_height() override { return content_needs; }

  void on_check_now(std::function<void()> handler) override { handlers.check_now = std::move(handler); }
  void on_install_now(std::function<void()> handler) override { handlers.install_now = std::move(handler); }
  void on_flush_now(std::function<void()> handler) override { handlers.flush_now = std::move(handler); }
  void on_install_command_line(std::function<void()> handler) override {
    handlers.install_command_line = std::move(handler);
  }
  void on_launch_toggled(std::function<void(bool)> handler) override {
    handlers.launch_toggled = std::move(handler);
  }
  void on_updates_toggled(std::function<void(bool)> handler) override {
    handlers.updates_toggled = std::move(handler);
  }
  void on_reset_system_toggled(std::function<void(bool)> handler) override {
    handlers.reset_system_toggled = std::move(handler);
  }
  void on_reset_browsers_toggled(std::function<void(bool)> handler) override {
    handlers.reset_browsers_toggled = std::move(handler);
  }
  void on_removal_asked(std::function<void()> handler) override {
    handlers.removal_asked = std::move(handler);
  }
  void on_removal_confirmed(std::function<void()> handler) override {
    handlers.removal_confirmed = std::move(handler);
  }
  void on_close_requested(std::function<bool()> handler) override {
    handlers.close_requested = std::move(handler);
  }

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  hosts_ui::window::PlatformWindow& window() override { return platform; }
};

// The debug form of a place row: SettingsPlace { path: "/a", what: "b" }.
std::string debug(const hosts_ui::window::SettingsPlace& place);

// A maker that hands out the given window, and one that refuses with the error.
hosts_ui::window::MakeSettings making(std::shared_ptr<RecordingSettings> window);
hosts_ui::window::MakeSettings failing_settings(hosts_ui::window::PlatformError error);

}  // namespace hosts_ui_testing
