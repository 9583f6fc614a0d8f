#pragma once
// The port through which the shell reaches the settings window: one setter
// and one getter per property, one installer per callback, showing it, and
// the platform window behind it; then the helpers that fill it. The toolkit
// side implements the port; tests use a recording fake. The window changes
// none of its properties by itself: its switches move only when set.

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/settings.hpp"

namespace hosts_ui::window {

// One row of the places list as the markup holds it.
struct SettingsPlace {
  std::string path;
  std::string what;
  friend bool operator==(const SettingsPlace&, const SettingsPlace&) = default;
};

class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;

  virtual void set_reset_system(bool on) = 0;
  virtual bool get_reset_system() const = 0;
  virtual void set_reset_browsers(bool on) = 0;
  virtual bool get_reset_browsers() const = 0;
  virtual void set_dropped(std::string text) = 0;
  virtual std::string get_dropped() const = 0;
  virtual void set_launch_on(bool on) = 0;
  virtual bool get_launch_on() const = 0;
  virtual void set_launch_available(bool available) = 0;
  virtual bool get_launch_available() const = 0;
  virtual void set_launch_because(std::string text) = 0;
  virtual std::string get_launch_because() const = 0;
  virtual void set_updates_on(bool on) = 0;
  virtual bool get_updates_on() const = 0;
  virtual void set_updates_said(std::string text) = 0;
  virtual std::string get_updates_said() const = 0;
  virtual void set_updates_offered(bool offered) = 0;
  virtual bool get_updates_offered() const = 0;
  virtual void set_version_said(std::string text) = 0;
  virtual std::string get_version_said() const = 0;
  virtual void set_command_line_offered(bool offered) = 0;
  virtual bool get_command_line_offered() const = 0;
  virtual void set_command_line_said(std::string text) = 0;
  virtual std::string get_command_line_said() const = 0;
  virtual void set_places(std::vector<SettingsPlace> places) = 0;
  virtual std::vector<SettingsPlace> get_places() const = 0;
  virtual void set_removal_stage(int stage) = 0;
  virtual int get_removal_stage() const = 0;
  virtual void set_removal_caveat(std::string text) = 0;
  virtual std::string get_removal_caveat() const = 0;
  virtual void set_removal_said(std::string text) = 0;
  virtual std::string get_removal_said() const = 0;
  // The height the window asks for, in logical pixels.
  virtual void set_window_height(float height) = 0;
  virtual float get_window_height() const = 0;
  // The palette's flag of this window alone.
  virtual void set_dark(bool dark) = 0;
  virtual bool get_dark() const = 0;

  // The height, in logical pixels, that everything the window now shows
  // needs at its present width: the taller column and the padding.
  virtual float content_height() = 0;

  virtual void on_check_now(std::function<void()> handler) = 0;
  virtual void on_install_now(std::function<void()> handler) = 0;
  virtual void on_flush_now(std::function<void()> handler) = 0;
  virtual void on_install_command_line(std::function<void()> handler) = 0;
  virtual void on_launch_toggled(std::function<void(bool wanted)> handler) = 0;
  virtual void on_updates_toggled(std::function<void(bool wanted)> handler) = 0;
  virtual void on_reset_system_toggled(std::function<void(bool wanted)> handler) = 0;
  virtual void on_reset_browsers_toggled(std::function<void(bool wanted)> handler) = 0;
  virtual void on_removal_asked(std::function<void()> handler) = 0;
  virtual void on_removal_confirmed(std::function<void()> handler) = 0;
  // The close button of the title bar; the handler answers whether to hide
  // the window. Without a handler the window hides.
  virtual void on_close_requested(std::function<bool()> handler) = 0;

  // Shows the window; bringing it in front of other applications is the
  // shell's own step.
  virtual std::expected<void, PlatformError> show() = 0;
  virtual PlatformWindow& window() = 0;
};

// Makes the settings window, not yet shown, or says why the toolkit could not.
using MakeSettings = std::function<std::expected<std::shared_ptr<SettingsWindow>, PlatformError>()>;

// A handle that does not keep the window alive. It may travel to another
// thread, but it gives the window back only on the thread that made it.
class WeakSettings {
 public:
  WeakSettings() = default;
  explicit WeakSettings(const std::shared_ptr<SettingsWindow>& window)
      : window_(window), thread_(std::this_thread::get_id()) {}

  // The window while it exists and the call is made on the thread that made
  // the handle; otherwise null.
  std::shared_ptr<SettingsWindow> upgrade() const;

 private:
  std::weak_ptr<SettingsWindow> window_;
  std::thread::id thread_;
};

inline WeakSettings as_weak(const std::shared_ptr<SettingsWindow>& window) {
  return WeakSettings(window);
}

// What a removal leaves behind, shown while it waits to be confirmed.
inline constexpr std::string_view removal_caveat =
    "One thing stays: the entry macOS keeps for a background item. It goes to disabled — nothing runs, "
    "nothing has privileges — but it stays visible in System Settings, macOS offers no way to remove a "
    "single one, and it holds the permission too, so putting the product back will not ask again.\n\n"
    "And the file goes back to the copy taken before the first change, whatever was in it. If a managed "
    "block was already there when that copy was taken, it is still there afterwards.";

// The height the window asks for: enough for the left column, or for the
// places and the removal stage, plus the padding above and below.
float settings_height(std::size_t places, bool command_line_offered, const settings::RemovalStage& stage);

// Makes the window and fills it from the view, the removal stage last.
std::expected<std::shared_ptr<SettingsWindow>, PlatformError> settings(const MakeSettings& make,
                                                                       const settings::SettingsView& view);

// Shows a removal stage and gives the window its height, keeping its width.
// When the stage's content needs more than that height, the window gets what
// the content needs, so that nothing of it is cut off.
void show_removing(SettingsWindow& window, const settings::RemovalStage& stage);

// The login item's switch: on or off as the item stands, and out of reach,
// saying why, while the system waits for the person or when it refused what
// was asked.
void show_launch(SettingsWindow& window, const hosts_registration::login::AtLogin& state);
void show_launch(SettingsWindow& window, const hosts_registration::login::Asked& answer);

void dress_settings(SettingsWindow& window, bool dark);

}  // namespace hosts_ui::window
