/*
 * Builds the program's starting state and then sets it running. prepare reads the configuration,
 * makes the panel, the slots and the helper client, and wires the callbacks, all within Started.
 * go_live then attaches the window observers, the status item and the update check, and needs a
 * Started from prepare because it dereferences the panel and its handle. A refused configuration
 * does not stop the start: it is kept in the shared cell and told in the panel.
 */
#include "tarnwick/start.hpp"

#include <algorithm>

#include <cstdio>

#include <fmt/format.h>

#include "hosts_base/stop.hpp"
#include "hosts_base/text.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_update/check.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/helper_transport.hpp"
#include "tarnwick/journal.hpp"
#include "tarnwick/preview.hpp"

namespace tarnwick {
namespace {

// Counts lines and not sets: one set with two lines on and another with none give 2.
std::size_t count_on(const std::vector<BlockSet>& sets) {
  std::size_t on = 0;
  for (const auto& set : sets)
    on += static_cast<std::size_t>(std::ranges::count_if(set.lines, &hosts_core::block::BlockLine::on));
  return on;
}

// A quit still ends at once, but only after the editor's waiting typing
// has reached the sets file.
std::function<void()> quitting(const Around& around, std::function<void()> quit) {
  // Around is captured by value, which keeps its shared state alive until the quit. The typing is
  // settled even when no quit function was given.
  return [around, quit = std::move(quit)] {
    settle_the_typing(around);
    if (quit) quit();
  };
}

// The footer's and the status item's choices, over the slots of this start.
Choices choices_of(const Started& started, const Platform& platform) {
  // The slots and the client are copied as shared pointers at this moment, so started.around and
  // the slots must be filled in before the call. Later changes to the pointers in Started would
  // not reach these choices.
  return Choices{
      [slot = started.settings, client = started.around.switching, updates = started.updates,
       system = platform.settings] { open_settings(slot, client, updates, system); },
      [slot = started.editor, around = started.around, editor = platform.editor] {
        open_editor(slot, around, editor);
      },
      quitting(started.around, platform.quit),
  };
}

}  // namespace

// An executable that cannot be named still gives a sentence for the journal, with the reason in
// it.
std::string where_started(const std::expected<std::filesystem::path, std::string>& executable) {
  if (!executable) return fmt::format("from somewhere this process cannot name ({})", executable.error());
  const std::string path = hosts_base::lossy_utf8(executable->native());
  // The bundle is recognised by this piece of the path alone, wherever the bundle lies.
  if (path.find(".app/Contents/MacOS") != std::string::npos)
    return fmt::format("from the bundle at {}", path);
  return fmt::format("from a bare binary at {} \u2014 the helper cannot be registered from here", path);
}

// Learned once, on the first call, which the program makes as it starts: an
// update moves the running files away and removes them, and the kernel's
// link then follows the removed file, while the path this run started from
// holds the new bundle.
std::expected<std::filesystem::path, std::string> running_executable() {
  // A failure is remembered as well: if the first read of the link fails, later calls return the
  // same error without trying again.
  static const std::expected<std::filesystem::path, std::string> learned =
      []() -> std::expected<std::filesystem::path, std::string> {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::unexpected(ec.message());
    return path;
  }();
  return learned;
}

Started prepare(const Arguments& arguments, const Platform& platform) {
  Started started;
  // Comes before the first note, so that a preview's lines go to standard error from the start.
  journal_to_standard_error_only(arguments.has("--preview"));
  auto read = preview_editing(arguments);
  ConfigurationCell configuration;
  std::optional<std::string> refusal;
  if (read) {
    configuration = std::make_shared<Configured>(std::move(*read));
  } else {
    // The text is taken before the error is moved into the cell below, and is kept for the report
    // at the end.
    refusal = read.error().display();
    note(fmt::format("the configuration was refused: {}", *refusal));
    configuration = std::make_shared<Configured>(std::move(read.error()));
  }
  const std::vector<BlockSet> sets = sets_of(*configuration);
  const auto model = hosts_ui::panel::Panel::of(sets);
  const std::size_t in_force = count_on(sets);
  // Stored for go_live, which hands it to the status item. No sets at all counts as nothing in
  // force, just as sets with each line off do.
  started.nothing_in_force = in_force == 0;

  std::size_t lines = 0;
  for (const auto& set : sets) lines += set.lines.size();
  note(fmt::format("started, {}; {} sets, {} lines, {} in force", where_started(platform.executable()),
                   sets.size(), lines, in_force));

  auto panel = hosts_ui::window::quick_access(platform.make_panel, model, hosts_ui::window::PanelStart{});
  if (!panel) hosts_base::stop("build the panel");
  started.panel = std::move(*panel);
  started.native = platform.native_of(*started.panel);
  // The handle is built from the panel and its native window, so both must be set first. The pin
  // needs nothing more and is wired here; the other callbacks wait for Around.
  const PanelHandle handle(started.panel, started.native, started.cells);
  wire_pin(*started.panel, handle);

  // A preview acts on nothing outside itself: it opens no connection, and
  // its helper client, if any, reaches no helper.
  const bool preview = arguments.has("--preview");
  const std::shared_ptr<hosts_client::Ask> connection =
      preview ? std::make_shared<NoHelper>() : platform.connect();
  const auto settings = hosts_settings::Settings::read();
  started.settings = std::make_shared<SettingsSlot>();
  started.updates = std::make_shared<UpdatesSlot>();
  started.updates->knowledge = hosts_update::state::Knowledge::read_from(hosts_paths::updates_file());
  started.editor = std::make_shared<EditorSlot>();

  std::shared_ptr<Client> client;
  // The sample sets get no client at all, so a press on them asks nobody.
  if (!shows_sample_sets(arguments)) {
    // A preview of the person's own sets does get a client, but its channel leads to NoHelper. For
    // the samples the pointer stays null, and Around::press answers at once that there is no
    // helper.
    client = std::make_shared<Client>(
        Client{sets, Channel{connection}, {settings.reset_system_cache, settings.reset_browser_caches}});
  }
  // Nor does a preview register the helper: it reads the standing, and
  // asking to register leaves the standing as it is.
  Registration registration = platform.registration;
  if (preview) registration.register_ = registration.standing;
  // The explained flag starts false, so the first press that finds the helper missing in this run
  // explains before it registers.
  started.around = Around{configuration, handle, client, std::make_shared<bool>(false), registration};
  // Has to follow the line above, because the choices copy started.around and its client.
  started.choices = choices_of(started, platform);
  wire_the_rest(*started.panel, handle, started.around, started.choices);

  // Told last, once the panel is complete. The window and its menus work even though no sets could
  // be read.
  if (refusal) {
    hosts_ui::window::show_report(
        *started.panel,
        hosts_ui::report::Report::telling(
            fmt::format("Your sets could not be read, and nothing has been changed. The file {}", *refusal)));
  }
  return started;
}

void go_live(Started& started, const Platform& platform) {
  platform.become_an_accessory();
  hosts_ui::window::dress_panel(*started.panel, platform.system_is_dark());

  // Around holds the panel as an optional, which prepare has filled; the observers then take
  // copies of the handle.
  const PanelHandle& handle = *started.around.panel;
  platform.observe(Observers{
      [handle, settings = started.settings, editor = started.editor, dark = platform.system_is_dark] {
        follow_the_system_appearance(handle, *settings, *editor, dark);
      },
      [handle](NativeHandle window) { note_when_it_takes_focus(handle, window); },
      [handle](NativeHandle window) { hide_when_it_loses_focus(handle, window); },
      [handle](NativeHandle window) { note_size_when_dragged(handle, window); },
  });

  // The tray panel shares the window and the cells with the handlers, so pinning and size changes
  // are seen on both sides. Ownership passes to the status item.
  auto tray_panel = std::make_unique<TrayPanel>(started.panel, started.native, started.cells, platform.later);
  platform.install_status_item(
      started.nothing_in_force, std::move(tray_panel),
      [choices = started.choices](hosts_tray::shell::Chosen chosen) {
        switch (chosen) {
          case hosts_tray::shell::Chosen::Editor:
            choices.editor();
            break;
          case hosts_tray::shell::Chosen::Settings:
            choices.settings();
            break;
          case hosts_tray::shell::Chosen::Quit:
            choices.quit();
            break;
          case hosts_tray::shell::Chosen::Panel:
            std::fputs(fmt::format("{} is not built yet\n", hosts_tray::shell::debug(chosen)).c_str(),
                       stderr);
            break;
        }
      });

  const bool check = hosts_settings::Settings::read().check_for_updates;
  bool due = false;
  {
    // The lock is held just while the time of the last check is compared, and is released before
    // the asking below, which is handed the same slot.
    std::unique_lock lock(started.updates->lock);
    due = hosts_update::schedule::due(started.updates->knowledge.asked, hosts_update::state::now());
  }
  // Asking needs both a due check and the switch on. With the switch off, the last branch is taken
  // whether or not a check is due.
  if (due && check) {
    platform.ask_about_updates(started.updates);
  } else if (check) {
    note("not checking for newer versions; asked within the day");
  } else {
    note("not checking for newer versions; the switch is off");
  }
}

}  // namespace tarnwick
