/*
 * Opens one window for a preview, the panel, the settings or the editor, and supplies the sample
 * sets and complaints it can show. show_preview reads the window, the outcome and the theme from
 * the arguments, builds that window, puts it at a fixed place and has its rectangle reported. The
 * configuration functions also serve an ordinary start, where they read the person's own sets. The
 * returned Preview holds what was opened, so the caller keeps it for as long as the window should
 * stay.
 */
#include "tarnwick/preview.hpp"

#include <cmath>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "hosts_base/stop.hpp"
#include "hosts_registration/login.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui/settings.hpp"
#include "hosts_ui/updates.hpp"
#include "hosts_update/state.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/journal.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick/updates.hpp"

namespace tarnwick {
namespace {

namespace kinds = hosts_ipc::outcome::kinds;

// The ids are given by hand and have to differ, because the editor preview picks its set by id.
hosts_config::ConfiguredSet sample(std::uint64_t id, std::string name,
                                   std::initializer_list<const char*> lines) {
  hosts_config::ConfiguredSet set{std::move(name), {}, id};
  for (const char* line : lines) set.add_entry(line);
  return set;
}

// A pixel count in logical points: halves round away from zero, and a
// whole number prints without a decimal point.
long long logical(int physical, double scale) {
  return std::llround(physical / scale);
}

// A refusal is stored in the cell instead of ending the preview, so the window code meets the same
// two cases as in an ordinary start.
ConfigurationCell preview_cell(const Arguments& arguments) {
  auto editing = preview_editing(arguments);
  if (editing) return std::make_shared<Configured>(std::move(*editing));
  note(fmt::format("the configuration was refused: {}", editing.error().display()));
  return std::make_shared<Configured>(std::move(editing.error()));
}

void place(hosts_ui::window::PlatformWindow& window, LogicalPoint at) {
  window.set_position(at.x, at.y);
}

// Once the shown window stands at its place, says where it stands.
template <class Window>
void keep_at_and_say(const PreviewPlatform& platform, const std::shared_ptr<Window>& window,
                     LogicalPoint at) {
  place(window->window(), at);
  // The callback holds the window weakly: if the window is closed before the platform calls back,
  // nothing is reported and the window is not kept alive by the wait.
  auto say = [after = platform.after, weak = std::weak_ptr<Window>(window), said = platform.say] {
    if (const auto held = weak.lock()) say_where_it_stands(after, held, said);
  };
  // Without a keep_at function the single placement above has to do, and the rectangle is reported
  // at once.
  if (platform.keep_at) {
    platform.keep_at(window->window(), at, std::move(say));
  } else {
    say();
  }
}

std::shared_ptr<EditorSlot> editor_preview(const Arguments& arguments, const Started& started,
                                           const PreviewPlatform& platform, bool dark) {
  const ConfigurationCell configuration = preview_cell(arguments);
  auto slot = std::make_shared<EditorSlot>();
  // The first set is chosen before the editor opens, so open_editor finds the choice already made.
  // A refused or empty configuration leaves the slot's choice untouched.
  if (const auto* editing = std::get_if<hosts_config::Editing>(configuration.get());
      editing && !editing->configuration.sets.empty()) {
    slot->chosen = editing->configuration.sets.front().id;
  }
  // No panel and no helper client: a press answers that there is no helper.
  const Around around{configuration, std::nullopt, nullptr, std::make_shared<bool>(false),
                      started.around.registration};
  open_editor(slot, around, EditorPlatform{platform.make_editor, platform.system_is_dark});
  // The slot may hold no editor window after the call, in which case dressing and placing are
  // skipped and the slot is still returned.
  if (const auto window = editor_in(*slot)) {
    hosts_ui::window::dress_editor(*window, dark);
    keep_at_and_say(platform, window, window_preview_place);
  }
  return slot;
}

std::shared_ptr<hosts_ui::window::SettingsWindow> settings_preview(const PreviewPlatform& platform,
                                                                   bool dark) {
  // The switches come from the settings file, while starting at login is fixed at Off, so the
  // system is not asked about it.
  const auto settings = hosts_settings::Settings::read();
  auto view = hosts_ui::settings::SettingsView::of(settings.reset_system_cache, settings.reset_browser_caches,
                                                   hosts_registration::login::Off{});
  view.updates_on = settings.check_for_updates;
  // An offer with a sample version and the present time fills the updates row without any check
  // being made. The row text is optional in general, but an offer must yield one, and its absence
  // stops the program.
  const auto said = hosts_ui::updates::what_the_check_said(
      hosts_update::state::Offer{std::string(sample_version), hosts_update::state::now()});
  if (!said) hosts_base::stop("an offer is a row");
  view.updates_said = *said;
  view.updates_offered = true;
  view.version = running_version(platform.executable());

  auto made = hosts_ui::window::settings(platform.make_settings, view);
  if (!made) hosts_base::stop("build the settings window");
  const std::shared_ptr<hosts_ui::window::SettingsWindow> window = std::move(*made);
  hosts_ui::window::dress_settings(*window, dark);
  // Placed once before the show and again after it; the second placement is the one that is
  // reported.
  place(window->window(), window_preview_place);
  if (!window->show()) hosts_base::stop("show the settings window");
  // A toolkit window takes its place only once it exists, which the show
  // makes it do.
  keep_at_and_say(platform, window, window_preview_place);
  return window;
}

std::shared_ptr<TrayPanel> panel_preview(const PreviewChoice& choice, Started& started,
                                         const PreviewPlatform& platform, bool dark) {
  // Without an outcome the panel keeps whatever report it already has, such as the refusal text
  // put there by prepare.
  if (choice.outcome)
    hosts_ui::window::show_report(*started.panel, hosts_ui::report::Report::of(*choice.outcome));
  *started.cells.pinned = true;
  // The shared cell and the window each hold the pinned state, so both are set. The pin handler
  // toggles from the cell, and the first click therefore unpins.
  started.panel->set_pinned(true);
  hosts_ui::window::dress_panel(*started.panel, dark);

  auto tray = std::make_shared<TrayPanel>(started.panel, started.native, started.cells, platform.later);
  // The show is queued through platform.later, and the queued call holds the tray and the panel
  // weakly. The caller has to keep the returned tray until then, or the panel is not shown.
  platform.later([tray = std::weak_ptr<TrayPanel>(tray), panel = std::weak_ptr(started.panel),
                  after = platform.after, say = platform.say] {
    const auto shown = tray.lock();
    const auto window = panel.lock();
    if (!shown || !window) return;
    // The anchor is a point: its width and height are zero.
    shown->show_at({panel_preview_place.x, panel_preview_place.y, 0, 0});
    say_where_it_stands(after, window, say);
  });
  return tray;
}

}  // namespace

// The argument value picks both the window and the outcome. A missing or unknown word, "dark" for
// instance, gives the panel without an outcome.
PreviewChoice preview_choice(const Arguments& arguments) {
  const std::string third = arguments.value().value_or("");
  if (third == "editor") return {Previewed::Editor, std::nullopt};
  if (third == "settings") return {Previewed::Settings, std::nullopt};
  if (third == "unchanged") return {Previewed::Panel, kinds::Unchanged{}};
  if (third == "applied") return {Previewed::Panel, kinds::Applied{}};
  if (third == "unknown") return {Previewed::Panel, kinds::NoAnswer{}};
  if (third == "refused") return {Previewed::Panel, kinds::Refused{sample_issues()}};
  return {Previewed::Panel, std::nullopt};
}

// The last of the two words wins, so "dark light" gives a light theme. The system is asked just
// when neither word is there.
bool preview_theme_is_dark(const Arguments& arguments, const std::function<bool()>& system_is_dark) {
  std::optional<bool> asked;
  for (const std::string& word : arguments.words) {
    if (word == "dark") asked = true;
    if (word == "light") asked = false;
  }
  return asked ? *asked : system_is_dark();
}

// Adding "mine" to a preview swaps the samples for the person's own sets. prepare uses the same
// test to decide whether there is a helper client, so both places must agree.
bool shows_sample_sets(const Arguments& arguments) {
  return arguments.has("--preview") && !arguments.has("mine");
}

std::expected<hosts_config::Configuration, hosts_config::Refusal> preview_configuration(
    const Arguments& arguments) {
  if (!shows_sample_sets(arguments)) return hosts_config::Configuration::read();
  return hosts_config::Configuration::of({
      sample(1, "Staging",
             {"127.0.0.1 app.example.test", "127.0.0.1 api.example.test", "10.0.0.14 db.example.test"}),
      sample(2, "Offline", {"0.0.0.0 telemetry.example.test", "0.0.0.0 ads.example.test"}),
      sample(3, "Review app", {"203.0.113.7 review.example.test"}),
  });
}

std::expected<hosts_config::Editing, hosts_config::Refusal> preview_editing(const Arguments& arguments) {
  auto read = preview_configuration(arguments);
  if (!read) return std::unexpected(std::move(read.error()));
  // The samples are held in memory, apart from the sets that were read. Both branches move the
  // configuration out, so read must not be used afterwards.
  if (shows_sample_sets(arguments)) return hosts_config::Editing::in_memory(std::move(*read));
  return hosts_config::Editing::held(std::move(*read));
}

std::vector<hosts_ipc::Issue> sample_issues() {
  return {
      {0, 4, "0.0.0.0 x qa.example.test is not an address and a name"},
      {2, 11, "lab.example.test is claimed by two sets at once"},
  };
}

std::string where_it_stands(const hosts_ui::window::PlatformWindow& window) {
  // A scale of zero or less counts as 1, which avoids a division by zero. At scale 2, a window of
  // 801 by 600 pixels is printed as 401 by 300, since 400.5 rounds up.
  const double scale = window.scale_factor() > 0 ? window.scale_factor() : 1.0;
  const auto at = window.position();
  const auto size = window.size();
  return fmt::format("preview-rect: {} {} {} {}\n", logical(at.x, scale), logical(at.y, scale),
                     logical(size.width, scale), logical(size.height, scale));
}

Preview show_preview(const Arguments& arguments, Started& started, const PreviewPlatform& platform) {
  const PreviewChoice choice = preview_choice(arguments);
  const bool dark = preview_theme_is_dark(arguments, platform.system_is_dark);
  // One member is filled, according to the choice, and the other two stay empty.
  Preview preview;
  switch (choice.window) {
    case Previewed::Editor:
      preview.editor = editor_preview(arguments, started, platform, dark);
      break;
    case Previewed::Settings:
      preview.settings = settings_preview(platform, dark);
      break;
    case Previewed::Panel:
      preview.panel = panel_preview(choice, started, platform, dark);
      break;
  }
  return preview;
}

}  // namespace tarnwick
