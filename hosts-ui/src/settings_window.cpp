/*
 * Fills a settings window from a view, and later changes its removal stage, its launch switch and
 * its colours. settings makes the window, writes the view's properties into it and leaves the
 * launch switch and the removal part to the same functions that update them afterwards. The height
 * is first computed from the number of places, the command line and the removal stage, then raised
 * if the content reports that it needs more.
 */
#include "hosts_ui/settings_window.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "hosts_base/overloaded.hpp"
#include "hosts_ui/geometry.hpp"

namespace hosts_ui::window {
namespace {

using hosts_base::Overloaded;

std::vector<SettingsPlace> rows_of(const std::vector<settings::Place>& places) {
  std::vector<SettingsPlace> rows;
  rows.reserve(places.size());
  for (const settings::Place& place : places) rows.push_back({place.path, place.what});
  return rows;
}

// Stages other than Said give an empty string, which also clears a text left by an earlier stage.
std::string said_of(const settings::RemovalStage& stage) {
  const auto* said = std::get_if<settings::Said>(&stage);
  return said ? said->text : std::string();
}

// The switch stands as the login item does; with a reason it is out of reach
// and says why.
void set_launch(SettingsWindow& window, const hosts_registration::login::AtLogin& state,
                const std::string* out_of_reach_because) {
  window.set_launch_on(std::holds_alternative<hosts_registration::login::On>(state));
  window.set_launch_available(out_of_reach_because == nullptr);
  // Writing the empty string matters when the switch comes back within reach, or the old reason
  // would stay in the property.
  window.set_launch_because(out_of_reach_because ? *out_of_reach_because : std::string());
}

}  // namespace

std::shared_ptr<SettingsWindow> WeakSettings::upgrade() const {
  // On another thread the answer is null even while the window lives: a strong reference held
  // there could turn out to be the last and destroy the window on that thread. Callers must expect
  // null after the window is gone as well.
  if (std::this_thread::get_id() != thread_) return nullptr;
  return window_.lock();
}

float settings_height(std::size_t places, bool command_line_offered, const settings::RemovalStage& stage) {
  const geometry::Settings& lengths = geometry::table.settings;
  const double left = command_line_offered ? lengths.left_with_command_line : lengths.left_without_command_line;
  const double extra = std::visit(Overloaded{
                                      [&](const settings::NotAsked&) { return double{lengths.not_asked}; },
                                      [&](const settings::Asked&) { return double{lengths.asked}; },
                                      [&](const settings::Said&) { return double{lengths.said}; },
                                  },
                                  stage);
  const double right = lengths.place * static_cast<double>(places) + lengths.places_rest + extra;
  // The taller side decides and the padding is added above and below it. If left were 400, right
  // 360 and the padding 20, the height would be 440, and one more place of 30 would change
  // nothing.
  return static_cast<float>(std::max(left, right) + 2 * lengths.padding);
}

std::expected<std::shared_ptr<SettingsWindow>, PlatformError> settings(const MakeSettings& make,
                                                                       const settings::SettingsView& view) {
  auto made = make();
  if (!made) return std::unexpected(made.error());
  SettingsWindow& window = **made;

  window.set_window_height(settings_height(view.places.size(), view.command_line_offered, view.removal));
  window.set_reset_system(view.reset_system);
  window.set_reset_browsers(view.reset_browsers);
  show_launch(window, view.launch);
  window.set_places(rows_of(view.places));
  window.set_dropped(view.dropped);
  window.set_updates_on(view.updates_on);
  window.set_updates_said(view.updates_said.value_or(""));
  window.set_updates_offered(view.updates_offered);
  window.set_version_said(view.version ? "You have " + *view.version
                                       : "This copy cannot say which version it is");
  window.set_command_line_offered(view.command_line_offered);
  window.set_command_line_said(view.command_line_said);
  // This has to come last: it measures the content, so the places and texts above must already be
  // in the window. It also replaces the height set at the start.
  show_removing(window, view.removal);
  return made;
}

void show_removing(SettingsWindow& window, const settings::RemovalStage& stage) {
  window.set_removal_caveat(std::string(removal_caveat));
  // The height is that of a fresh window's view: the five places and the
  // command line, whatever this window shows.
  const auto fresh = settings::SettingsView::of(window.get_reset_system(), window.get_reset_browsers(),
                                                hosts_registration::login::Off{});
  const float height = settings_height(fresh.places.size(), fresh.command_line_offered, stage);
  window.set_window_height(height);
  PlatformWindow& platform = window.window();
  // set_size takes both lengths, so the present width is converted to logical points and handed
  // back. The floor of 1 covers a window that reports no width.
  const double width = std::max(logical_length(platform.size().width, platform), 1.0);
  platform.set_size(width, height);
  window.set_removal_stage(settings::stage_number(stage));
  window.set_removal_said(said_of(stage));

  // With some fonts the formula leaves too little room: where the content
  // now shown needs more, the window grows to it.
  const float needed = std::ceil(window.content_height());
  if (needed > height) {
    window.set_window_height(needed);
    platform.set_size(width, needed);
  }
}

void show_launch(SettingsWindow& window, const hosts_registration::login::AtLogin& state) {
  const auto* unavailable = std::get_if<hosts_registration::login::Unavailable>(&state);
  // The pointer leads into state, so it is good for the length of this call; null means that the
  // switch can be used.
  set_launch(window, state, unavailable ? &unavailable->because : nullptr);
}

// Shows the answer to a request to change the login item. A settled one puts the switch at its new
// state and within reach; a refused one puts it where the item was left, out of reach, with the
// reason.
void show_launch(SettingsWindow& window, const hosts_registration::login::Asked& answer) {
  if (const auto* settled = std::get_if<hosts_registration::login::Settled>(&answer)) {
    set_launch(window, settled->state, nullptr);
  } else {
    // Whatever is not Settled is taken to be Refused; std::get would throw std::bad_variant_access
    // on a further alternative.
    const auto& refused = std::get<hosts_registration::login::Refused>(answer);
    set_launch(window, refused.left_at, &refused.because);
  }
}

void dress_settings(SettingsWindow& window, bool dark) {
  window.set_dark(dark);
}

}  // namespace hosts_ui::window
