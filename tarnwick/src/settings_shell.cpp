/*
 * Opens the settings window and carries out what is chosen in it: updates, the command line tool,
 * starting at login, cache resets and removal of the helper. SettingsSystem gathers the outside
 * actions as functions, so a preview can pass ones that refuse. open_settings builds a view from
 * the settings file, the login state and the update knowledge, then wires, shows and stores the
 * window in the slot. The slot also carries the stage of a removal, which decides what closing the
 * window does.
 */
#include "tarnwick/settings_shell.hpp"

#include <mutex>

#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_config/editing.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_journal/journal.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_registration/macos.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui/updates.hpp"
#include "hosts_update/state.hpp"
#include "tarnwick/journal.hpp"

namespace tarnwick {
namespace {

using hosts_registration::login::AtLogin;
using hosts_ui::window::SettingsWindow;
using hosts_ui::window::WeakSettings;

// A null client and a client without a transport both fall back to one static NoHelper, so callers
// need no null check. Otherwise the reference points into the client, which must outlive its use.
hosts_client::Ask& transport_of(const std::shared_ptr<Client>& client) {
  static NoHelper nobody;
  return client && client->transport.to ? *client->transport.to : nobody;
}

// Stores the pair in the client and in the settings file, and journals it.
void reset(const std::shared_ptr<Client>& client, hosts_client::Resets resets,
           const std::function<bool(const hosts_settings::Settings&)>& write_settings) {
  // The running client takes the new pair first and keeps it even when the file cannot be written;
  // the journal line then says it was not written down.
  if (client) client->resets = resets;
  // The whole file is read again so that the other settings, such as the update switch, are
  // written back unchanged.
  auto settings = hosts_settings::Settings::read();
  settings.reset_system_cache = resets.system;
  settings.reset_browser_caches = resets.browsers;
  const bool written = write_settings(settings);
  note(
      fmt::format("resets now {}, written down: {}", hosts_client::debug(resets), hosts_base::flag(written)));
}

// The client's pair goes before the file's, since after a failed write the two differ and the
// client's is the one in use.
hosts_client::Resets resets_of(const std::shared_ptr<Client>& client) {
  if (client) return client->resets;
  const auto settings = hosts_settings::Settings::read();
  return {settings.reset_system_cache, settings.reset_browser_caches};
}

std::expected<hosts_launcher::Installed, hosts_launcher::InstallError> install_the_command(
    const SettingsSystem& system) {
  const auto executable = system.updating.executable();
  if (!executable) return std::unexpected(hosts_launcher::Io{executable.error()});
  // The tool is expected beside the running program: for /opt/x/tarnwick the path is
  // /opt/x/tarnwick-cli.
  return system.install_command(executable->parent_path() / "tarnwick-cli");
}

std::string removal_report(const hosts_client::Removal& removal) {
  const std::string description = removal.describe();
  if (removal.succeeded())
    return fmt::format("{}\n\n{}", description, "tarnwick stops when you close this window.");
  // Reached just for a removal that did not succeed, so the advice on restarting an old helper is
  // never joined to the text for a success.
  if (removal.old_helper) {
    return fmt::format(
        "{}\n\n{}", description,
        hosts_ui::report::how_to_restart_the_helper(hosts_identity_macos::identity::helper_label));
  }
  return description;
}

// Keeps a description of several lines in one journal entry: "a", a line break and "b" become "a;
// b". A break at the end leaves a trailing "; ".
std::string on_one_line(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "; ";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Fills in the login, unregister and forget actions. The members not assigned here keep their
// default values, so the caller supplies what else the window needs, such as make and leave.
SettingsSystem SettingsSystem::of_the_system() {
  SettingsSystem system;
  system.at_login = [] { return hosts_registration::macos::at_login(); };
  system.set_at_login = [](bool wanted_on) { return hosts_registration::macos::set_at_login(wanted_on); };
  system.unregister = [] { return hosts_registration::macos::unregister(); };
  system.forget = [] { return hosts_config::forget_what_is_kept_here(); };
  return system;
}

SettingsSystem SettingsSystem::acting_on_nothing() {
  SettingsSystem system;
  system.at_login = [] { return hosts_registration::login::AtLogin{hosts_registration::login::Off{}}; };
  // Nothing changes, so asking for on is refused and asking for off is
  // already so.
  system.set_at_login = [](bool) { return hosts_registration::login::AtLogin{hosts_registration::login::Off{}}; };
  system.unregister = []() -> std::expected<void, std::string> {
    return std::unexpected(std::string(a_preview_writes_nothing));
  };
  // Both actions have the same signature, so forgetting refuses with the same text as
  // unregistering.
  system.forget = system.unregister;
  system.install_command =
      [](const std::filesystem::path&) -> std::expected<hosts_launcher::Installed, hosts_launcher::InstallError> {
    return std::unexpected(hosts_launcher::Io{std::string(a_preview_writes_nothing)});
  };
  // Answers false so that the handlers journal the change as not written down, though the switch
  // in the window still moves.
  system.write_settings = [](const hosts_settings::Settings&) { return false; };
  return system;
}

void OpenSettings::dress(bool dark) {
  hosts_ui::window::dress_settings(*window, dark);
}

// Gives null both for an empty slot and for one that holds another kind of window, so callers can
// test the result alone.
std::shared_ptr<SettingsWindow> settings_window_of(const SettingsSlot& slot) {
  const auto open = std::dynamic_pointer_cast<OpenSettings>(slot.window);
  return open ? open->window : nullptr;
}

void open_settings(const std::shared_ptr<SettingsSlot>& slot, const std::shared_ptr<Client>& client,
                   const std::shared_ptr<UpdatesSlot>& updates, const SettingsSystem& system) {
  // A slot holds one settings window at a time. Asking again shows that one and leaves its
  // contents and handlers as they are.
  if (const auto open = settings_window_of(*slot)) {
    note("settings asked for again; bringing the one window forward");
    (void)open->show();
    system.bring_forward(*open);
    return;
  }
  const auto settings = hosts_settings::Settings::read();
  const AtLogin launch = system.at_login();
  auto view = hosts_ui::settings::SettingsView::of(settings.reset_system_cache, settings.reset_browser_caches,
                                                   launch);
  // The removal stage comes from the slot and not from the window, so a newly built window shows
  // the stage the slot is in.
  view.removal = slot->removal;
  view.updates_on = settings.check_for_updates;
  view.version = running_version(system.updating.executable());
  {
    // The lock covers reading the knowledge and the running flag together, and the text is stored
    // in the view before it is released.
    std::lock_guard held(updates->lock);
    // The version is passed as a view into view.version, so that string must stay unchanged during
    // the call.
    const auto showing = hosts_update::state::showing(
        updates->knowledge, updates->one_at_a_time.running(),
        view.version ? std::optional<std::string_view>(*view.version) : std::nullopt);
    view.updates_said = hosts_ui::updates::what_the_check_said(showing);
  }
  view.updates_offered = false;

  auto window = hosts_ui::window::settings(system.make, view);
  // Nothing has been stored in the slot yet, so a later request tries to build the window again.
  if (!window) {
    note("the settings window would not build");
    return;
  }
  note(fmt::format("settings opened; start with the system stands {}",
                   hosts_registration::login::debug(launch)));
  hosts_ui::window::dress_settings(**window, system.system_is_dark());
  // The handlers are attached before the window is shown, so an early click finds them in place.
  wire_settings(*window, slot, client, updates, system);
  (void)(*window)->show();
  system.bring_forward(**window);
  slot->window = std::make_shared<OpenSettings>(*window);
}

void wire_settings(const std::shared_ptr<SettingsWindow>& window, const std::shared_ptr<SettingsSlot>& slot,
                   const std::shared_ptr<Client>& client, const std::shared_ptr<UpdatesSlot>& updates,
                   const SettingsSystem& system) {
  // The handlers reach the window and the slot without keeping them alive:
  // the slot keeps the window, and the window keeps its handlers.
  const WeakSettings weak = hosts_ui::window::as_weak(window);
  const std::weak_ptr<SettingsSlot> held = slot;
  const Updating updating = system.updating;

  // The updates row is redrawn before the question is put, and the question is asked even if the
  // window has closed.
  window->on_check_now([weak, updates, updating] {
    if (const auto open = weak.upgrade())
      show_updates(*open, *updates, true, running_version(updating.executable()));
    ask_about_updates(updates, weak, updating);
  });
  window->on_install_now([weak, updates, updating] {
    if (const auto open = weak.upgrade()) open->set_updates_said(std::string(hosts_ui::updates::installing));
    install_the_offer(updates, weak, updating);
  });
  window->on_install_command_line([weak, system] {
    const auto result = install_the_command(system);
    note("the command line was asked to install itself");
    if (const auto open = weak.upgrade())
      open->set_command_line_said(hosts_ui::settings::what_the_install_said(result));
  });
  window->on_launch_toggled([weak, set_at_login = system.set_at_login](bool wanted) {
    // The wanted value is combined with what the system answered, and the window shows that
    // result. A switch turned on but refused by the system can so be shown as it really stands.
    const auto answer = hosts_registration::login::asked(wanted, set_at_login(wanted));
    note(fmt::format("start with the system: asked {}, {}", hosts_base::flag(wanted),
                     hosts_registration::login::debug(answer)));
    if (const auto open = weak.upgrade()) hosts_ui::window::show_launch(*open, answer);
  });
  window->on_updates_toggled([weak, write_settings = system.write_settings](bool wanted) {
    // Read afresh at each toggle, so changes made by the reset switches since the window opened
    // are not overwritten.
    auto settings = hosts_settings::Settings::read();
    settings.check_for_updates = wanted;
    const bool written = write_settings(settings);
    note(fmt::format("checking for updates on its own is now {}, written down: {}", hosts_base::flag(wanted),
                     hosts_base::flag(written)));
    if (const auto open = weak.upgrade()) open->set_updates_on(wanted);
  });
  window->on_reset_system_toggled([weak, client, write_settings = system.write_settings](bool wanted) {
    // The two resets travel as a pair, so each handler takes the other half from resets_of. With
    // {true, false}, turning the browser switch on gives {true, true}.
    reset(client, {wanted, resets_of(client).browsers}, write_settings);
    if (const auto open = weak.upgrade()) open->set_reset_system(wanted);
  });
  window->on_reset_browsers_toggled([weak, client, write_settings = system.write_settings](bool wanted) {
    reset(client, {resets_of(client).system, wanted}, write_settings);
    if (const auto open = weak.upgrade()) open->set_reset_browsers(wanted);
  });
  window->on_flush_now([weak, client] {
    // Whatever the switches say: the person asked for it now.
    const auto request = hosts_ipc::encode_request(hosts_ipc::FlushNameCache{});
    // Goes straight to the transport and not through Client::press, so the client's sets play no
    // part. Without a client the question goes to NoHelper.
    const auto outcome = hosts_client::read(transport_of(client).ask(request));
    note(fmt::format("asked to drop the caches now: {}", hosts_ipc::outcome::debug(outcome)));
    if (const auto open = weak.upgrade()) open->set_dropped(hosts_ui::settings::what_the_drop_said(outcome));
  });
  window->on_removal_asked([weak, held] {
    const auto slot = held.lock();
    if (!slot) return;
    // Asking just changes the stage and redraws. The removal itself happens in the confirmation
    // handler below.
    slot->removal = hosts_ui::settings::Asked{};
    note("removal was asked for; waiting to be meant");
    if (const auto open = weak.upgrade()) hosts_ui::window::show_removing(*open, slot->removal);
  });
  window->on_removal_confirmed([weak, held, client, unregister = system.unregister, forget = system.forget] {
    const auto slot = held.lock();
    if (!slot) return;
    // Journalled first, while there is still a journal to write to.
    note("removal confirmed");
    const auto removal = hosts_client::remove(transport_of(client), unregister, forget);
    hosts_journal::say(fmt::format("removal: {}", on_one_line(removal.describe())));
    // The result is kept in the slot even if the window has gone, and the window is then drawn
    // from the slot.
    slot->removal = hosts_ui::settings::Said{removal_report(removal)};
    // This flag is what makes the next close end the program; after a removal that failed, closing
    // just shuts the window.
    slot->removed = removal.succeeded();
    if (const auto open = weak.upgrade()) hosts_ui::window::show_removing(*open, slot->removal);
  });
  // Each path returns true, so the close is never held back. The local slot pointer keeps the slot
  // alive while its own window is released.
  window->on_close_requested([held, leave = system.leave] {
    const auto slot = held.lock();
    if (!slot) return true;
    if (slot->removed) {
      hosts_journal::say("removed, and leaving");
      leave();
      return true;
    }
    // Back to the first stage, so an unconfirmed request or an old report does not greet the
    // person when the window opens again.
    slot->removal = hosts_ui::settings::NotAsked{};
    // With the slot's handle gone the window goes; the toolkit side defers
    // its own teardown past this close.
    slot->window.reset();
    return true;
  });
}

}  // namespace tarnwick
