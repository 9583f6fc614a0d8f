#pragma once
// The developer's preview: one window at a time, filled with sample sets (or
// the person's own with "mine"), in a chosen look, at a fixed place, with
// its rectangle printed once it stands. Sample sets are only ever held in
// memory, and nothing in a preview reaches the helper.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_config/editing.hpp"
#include "hosts_ipc/outcome.hpp"
#include "hosts_ui/editor_window.hpp"
#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/settings_window.hpp"
#include "tarnwick/arguments.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/tray_panel.hpp"

namespace tarnwick {

struct Started;

enum class Previewed { Panel, Editor, Settings };

// The window a preview shows, chosen by the third argument; the panel may
// show the report of a sample outcome.
struct PreviewChoice {
  Previewed window = Previewed::Panel;
  std::optional<hosts_ipc::outcome::Outcome> outcome;
  friend bool operator==(const PreviewChoice&, const PreviewChoice&) = default;
};
PreviewChoice preview_choice(const Arguments& arguments);

// "dark" or "light", the later one winning; the system decides without either.
bool preview_theme_is_dark(const Arguments& arguments, const std::function<bool()>& system_is_dark);

// Under the preview, unless "mine" asks for the person's own sets.
bool shows_sample_sets(const Arguments& arguments);

// The sample sets, or the sets file where the sample sets are not shown.
std::expected<hosts_config::Configuration, hosts_config::Refusal> preview_configuration(
    const Arguments& arguments);
// The same, held for editing: sample sets only in memory, so that nothing
// of them is ever written.
std::expected<hosts_config::Editing, hosts_config::Refusal> preview_editing(const Arguments& arguments);

// The two complaints of the refused sample press.
std::vector<hosts_ipc::Issue> sample_issues();
// The version the settings preview offers.
inline constexpr std::string_view sample_version = "0.3.0";

// Top-left corners, logical points.
struct LogicalPoint {
  float x = 0;
  float y = 0;
};
inline constexpr LogicalPoint window_preview_place{400, 60};
inline constexpr LogicalPoint panel_preview_place{60, 60};

// "preview-rect: x y w h\n" in logical points, each rounded to a whole number.
std::string where_it_stands(const hosts_ui::window::PlatformWindow& window);

// Runs a piece of work once, after a delay, on the event loop.
using After = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
// Writes a text to standard output at once.
using Say = std::function<void(const std::string&)>;

// 400 ms from now, prints where the window stands, if it still exists. The
// window is held only through a weak handle.
template <class Window>
void say_where_it_stands(const After& after, const std::shared_ptr<Window>& window, const Say& say) {
  after(std::chrono::milliseconds(400), [weak = std::weak_ptr<Window>(window), say] {
    if (const auto held = weak.lock()) say(where_it_stands(held->window()));
  });
}

// What a preview needs of the toolkit and the system.
struct PreviewPlatform {
  hosts_ui::window::MakeEditor make_editor;
  hosts_ui::window::MakeSettings make_settings;
  Later later;
  After after;
  Say say;
  std::function<bool()> system_is_dark;
  std::function<std::expected<std::filesystem::path, std::string>()> executable;
  // Puts a shown window at its place again once it is mapped, where a
  // window manager may have put it elsewhere, then runs `placed`. Without
  // it the place set at the show holds and `placed` runs at once.
  std::function<void(hosts_ui::window::PlatformWindow&, LogicalPoint, std::function<void()> placed)> keep_at;
};

// What the previewed window needs kept alive while the event loop runs.
struct Preview {
  std::shared_ptr<EditorSlot> editor;
  std::shared_ptr<hosts_ui::window::SettingsWindow> settings;
  std::shared_ptr<TrayPanel> panel;
};

// Shows the window the arguments choose; the caller then runs the event
// loop until the last window closes.
Preview show_preview(const Arguments& arguments, Started& started, const PreviewPlatform& platform);

}  // namespace tarnwick
