/*
 * Runs the check for a newer version and the install of an offered one on worker threads, and
 * brings the outcome back to the settings window. Both kinds of work share one UpdatesSlot: its
 * claim lets one of them run at a time, and its lock guards the knowledge that a check records and
 * an install reads. The network, the executable's path, the registration and the UI loop all come
 * in through Updating. Workers leave the window to the UI loop: they post closures, which look the
 * window up again when they run.
 */
#include "tarnwick/updates.hpp"

#include <exception>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "hosts_base/stop.hpp"
#include "hosts_base/text.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_identity_macos/signature.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_ui/updates.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/mine.hpp"
#include "hosts_update/the_offer.hpp"
#include "tarnwick/journal.hpp"
#include "tarnwick/start.hpp"

namespace tarnwick {
namespace {

using hosts_ui::window::WeakSettings;

// Success and failure each have a debug text, so the journal gets a line either way.
std::string debug(const std::expected<hosts_update::state::Answer, hosts_update::state::Reason>& recorded) {
  return recorded ? hosts_update::state::debug(*recorded) : hosts_update::state::debug(recorded.error());
}

// A worker that fails ends alone: its claim and any lock it held are given
// back while its stack unwinds, and the application goes on.
template <typename Work>
std::thread worker(Work work) {
  // The outer handler is for a thread that could not be started, the inner ones for work that
  // fails later. An exception that left the thread's own function would end the whole process.
  try {
    return std::thread([work = std::move(work)]() mutable {
      try {
        work();
      } catch (const std::exception& failure) {
        note(fmt::format("an update thread stopped: {}", failure.what()));
      } catch (...) {
        note("an update thread stopped");
      }
    });
  } catch (const std::system_error&) {
    hosts_base::stop("start an update thread");
  }
}

void check(const std::shared_ptr<UpdatesSlot>& updates, const std::optional<WeakSettings>& window,
           const Updating& updating) {
  // The claim lives until this function returns, so an install pressed during a check is turned
  // away as well.
  auto claim = updates->one_at_a_time.begin();
  if (!claim) {
    note("a check was already out; the second press starts nothing");
    return;
  }
  const auto fetcher = updating.fetcher();
  // Asked before the lock is taken, so a slow answer does not keep show_updates waiting for the
  // lock.
  const auto result = hosts_update::check::ask(*fetcher);
  std::string recorded;
  {
    // Recording and writing down happen under one lock, so what goes to the disk is what was just
    // recorded. A failed write is only noted: the knowledge in memory stays and the window is
    // still told.
    std::lock_guard held(updates->lock);
    recorded = debug(hosts_update::check::record(result, updates->knowledge, hosts_update::state::now()));
    if (!updating.write_down(updates->knowledge)) {
      note("what the check learned could not be written down");
    }
  }
  note(fmt::format("checked for a newer version: {}", recorded));
  if (window) {
    const auto version = running_version(updating.executable());
    // The version was read on this thread and is copied in, and the shared pointer keeps the slot
    // alive until the closure has run. A window closed by then is skipped.
    updating.post([updates, window = *window, version] {
      if (const auto open = window.upgrade()) show_updates(*open, *updates, false, version);
    });
  }
}

void install(const std::shared_ptr<UpdatesSlot>& updates, const std::optional<WeakSettings>& window,
             const Updating& updating) {
  auto claim = updates->one_at_a_time.begin();
  if (!claim) {
    note("something was already out; the press starts nothing");
    return;
  }
  std::optional<hosts_update::state::Answer> answer;
  {
    // Copied out so that the lock is not held through the download and the swap.
    std::lock_guard held(updates->lock);
    answer = updates->knowledge.answer;
  }
  if (!answer) {
    note("asked to install with nothing on offer");
    return;
  }
  // Where nothing may be replaced, the press ends as if there were no network, before a package is
  // looked for or a fetcher is made.
  if (!updating.replaces) {
    const hosts_update::install::Refusal offline = hosts_update::install::Fetching{hosts_update::state::NoNetwork{}};
    note(fmt::format("the update went: {}", hosts_update::install::debug(std::unexpected(offline))));
    tell_the_window(updating, window, hosts_ui::updates::why_the_update_stopped(offline));
    return;
  }
  const auto executable = updating.executable();
  // An executable that cannot be found and one that sits outside a package end the same way, with
  // no bundle.
  const auto bundle = executable ? hosts_update::mine::package_of(*executable) : std::nullopt;
  if (!bundle) {
    note("this copy is not inside a package; there is nothing to replace");
    tell_the_window(updating, window, std::string(hosts_ui::updates::not_in_a_package));
    return;
  }
  // The version comes from the feed: quoted, so that no line end in it can
  // write a journal line of its own.
  note(fmt::format("installing {} over {}", hosts_base::quoted(answer->version), bundle->string()));
  const auto fetcher = updating.fetcher();
  AsTheHelperWould seal;
  // The version judged here and the archive fetched below come from the same copied answer, so
  // they belong to one offer.
  hosts_update::install::TheOfferOnly judge(seal, answer->version, running_version(executable),
                                            [](std::string_view line) { note(line); });
  RegisterAgain reregister(updating.registration);
  const auto result = hosts_update::install::install(*fetcher, judge, reregister, answer->archive, *bundle);
  note(fmt::format("the update went: {}", hosts_update::install::debug(result)));
  tell_the_window(updating, window,
                  result ? hosts_ui::updates::installed(answer->version)
                         : hosts_ui::updates::why_the_update_stopped(result.error()));
}

// A network that never answers, and is never asked.
class Offline final : public hosts_update::fetch::Fetch {
 public:
  // Fails at once, whatever the address and the time-out.
  std::expected<std::string, hosts_update::state::Reason> text(std::string_view,
                                                               std::chrono::milliseconds) override {
    return std::unexpected(hosts_update::state::NoNetwork{});
  }
  std::expected<std::uint64_t, hosts_update::state::Reason> file(std::string_view, const std::filesystem::path&,
                                                                 std::chrono::milliseconds) override {
    return std::unexpected(hosts_update::state::NoNetwork{});
  }
};

}  // namespace

// Leaves write_down and replaces as the type sets them; acting_on_nothing changes both.
Updating Updating::of_the_system(Post post) {
  return {std::move(post), [] { return std::make_unique<hosts_update::fetch::Wire>(); },
          [] { return running_executable(); }, Registration::of_the_system()};
}

// Begins with the system's seams and exchanges those that reach out or change something. The
// executable is still looked up, so the running version can be shown, and a check ends with the
// note that nothing could be written down.
Updating Updating::acting_on_nothing(Post post) {
  Updating updating = of_the_system(std::move(post));
  updating.fetcher = [] { return std::make_unique<Offline>(); };
  updating.write_down = [](const hosts_update::state::Knowledge&) { return false; };
  updating.replaces = false;
  // Nothing is swapped, so nothing is registered again.
  updating.registration.register_ = updating.registration.standing;
  return updating;
}

// Nothing comes back when the executable is unknown, so callers need not tell that case from a
// bundle without a version.
std::optional<std::string> running_version(
    const std::expected<std::filesystem::path, std::string>& executable) {
  if (!executable) return std::nullopt;
  return hosts_update::mine::bundle_version_of(*executable);
}

std::optional<std::string> running_version() {
  return running_version(running_executable());
}

void show_updates(hosts_ui::window::SettingsWindow& window, UpdatesSlot& updates, bool busy,
                  const std::optional<std::string>& version) {
  // Held through the window calls too, so the text and the offer come from the same knowledge. A
  // caller must not hold the lock already; check gives it back before it posts.
  std::lock_guard held(updates.lock);
  const auto showing = hosts_update::state::showing(
      updates.knowledge, busy, version ? std::optional<std::string_view>(*version) : std::nullopt);
  // With nothing to say, the empty text clears what an earlier showing left.
  window.set_updates_said(hosts_ui::updates::what_the_check_said(showing).value_or(""));
  window.set_updates_offered(std::holds_alternative<hosts_update::state::Offer>(showing));
}

// The thread owns its own copies of all three arguments and comes back joinable: the caller has to
// join or detach it.
std::thread check_thread(std::shared_ptr<UpdatesSlot> updates, std::optional<WeakSettings> window,
                         Updating updating) {
  return worker([updates = std::move(updates), window = std::move(window), updating = std::move(updating)] {
    check(updates, window, updating);
  });
}

std::thread install_thread(std::shared_ptr<UpdatesSlot> updates, std::optional<WeakSettings> window,
                           Updating updating) {
  return worker([updates = std::move(updates), window = std::move(window), updating = std::move(updating)] {
    install(updates, window, updating);
  });
}

void ask_about_updates(std::shared_ptr<UpdatesSlot> updates, std::optional<WeakSettings> window,
                       const Updating& updating) {
  // Detaching is possible because the worker refers to nothing of the caller's.
  check_thread(std::move(updates), std::move(window), updating).detach();
}

void install_the_offer(std::shared_ptr<UpdatesSlot> updates, std::optional<WeakSettings> window,
                       const Updating& updating) {
  install_thread(std::move(updates), std::move(window), updating).detach();
}

void tell_the_window(const Updating& updating, const std::optional<WeakSettings>& window, std::string text) {
  if (!window) return;
  updating.post([window = *window, text = std::move(text)] {
    if (const auto open = window.upgrade()) {
      open->set_updates_said(text);
      // The offer is withdrawn after a refusal as well as after a success; it returns when
      // show_updates next finds one.
      open->set_updates_offered(false);
    }
  });
}

bool AsTheHelperWould::is_ours(const std::filesystem::path& bundle) {
  const auto requirement = hosts_identity_macos::identity::ClientRequirement::make();
  const auto verdict = hosts_identity_macos::signature::check_package(bundle, requirement.text);
  note(fmt::format("the downloaded package: {}", hosts_identity_macos::signature::debug(verdict)));
  // One verdict counts as ours; any other is noted above and refused.
  return std::holds_alternative<hosts_identity_macos::signature::Satisfied>(verdict);
}

// True only when the helper ends up Ready. Under acting_on_nothing the call merely asks for the
// standing.
bool RegisterAgain::again() {
  const auto standing = registration_.register_();
  note(fmt::format("after the swap the helper stands {}", hosts_registration::standing::debug(standing)));
  return standing == hosts_registration::standing::Standing::Ready;
}

}  // namespace tarnwick
