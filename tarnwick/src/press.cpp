/*
 * Carries a press on a set or a line through to the helper and turns the answer into a report for
 * the panel. Around::press settles the helper's standing first, and may stop there to explain or
 * to wait; after that it asks the client, writes the client's state into the configuration and
 * refreshes the panel. The refills at the end put new rows into the window and keep the recorded
 * window size in step with its growth.
 */
#include "tarnwick/press.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "hosts_core/switching.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_ui/panel_window.hpp"
#include "tarnwick/journal.hpp"

namespace tarnwick {
namespace {

namespace standing = hosts_registration::standing;
namespace kinds = hosts_ipc::outcome::kinds;
using hosts_ui::report::Report;

// The explained flag matters just for a missing helper. The first press then gets Explain and a
// later one Register, so nothing is registered before the person has been told.
standing::Step step_for(standing::Standing now, bool explained) {
  switch (now) {
    case standing::Standing::Ready:
      return standing::Ask{};
    case standing::Standing::AwaitingApproval:
      return standing::WaitingForApproval{};
    case standing::Standing::Missing:
      break;
  }
  if (explained) return standing::Register{};
  return standing::Explain{};
}

std::string outcome_line(const hosts_client::Outcome& outcome) {
  if (const auto* refused = std::get_if<kinds::Refused>(&outcome)) {
    return fmt::format("refused, {} complaints", refused->issues.size());
  }
  return hosts_ipc::outcome::debug(outcome);
}

// A refused configuration gives an empty list, so the report has to manage without names.
std::vector<std::string> names_of(const Configured& configured) {
  std::vector<std::string> names;
  if (const auto* editing = std::get_if<hosts_config::Editing>(&configured)) {
    for (const auto& set : editing->configuration.sets) names.push_back(set.name);
  }
  return names;
}

}  // namespace

Report Around::press(std::size_t set, bool is_entry, std::size_t line) const {
  // Without a client the press ends here, before the standing is read or anything is journalled.
  if (!switching) return Report::telling(std::string(no_helper_here_text));

  const standing::Standing now = registration.standing();
  const standing::Step step = step_for(now, *explained);
  note(fmt::format("helper stands {}; step {}", standing::debug(now), standing::debug(step)));
  // The flag is shared between copies of Around, so setting it through one copy moves the next
  // press on to Register for all of them.
  if (const auto* explain = std::get_if<standing::Explain>(&step)) {
    *explained = true;
    return Report::telling(explain->what_to_do);
  }
  if (const auto* waiting = std::get_if<standing::WaitingForApproval>(&step)) {
    return Report::telling(waiting->what_to_do);
  }
  if (std::holds_alternative<standing::Register>(step)) {
    // Ready falls through, so one press can both register the helper and carry out the switch. The
    // other two standings end the press with their own text.
    const standing::Standing after = register_and_note(registration);
    if (after == standing::Standing::Missing) return Report::telling(std::string(registration_failed_text));
    if (after == standing::Standing::AwaitingApproval) {
      return Report::telling(std::string(standing::waiting_text));
    }
  }

  const auto started = std::chrono::steady_clock::now();
  note(is_entry ? fmt::format("press on set {}, line {}", set, line) : fmt::format("press on set {}", set));
  hosts_client::Outcome outcome;
  {
    // The wanted state starts from what the client holds in force, not from the configuration, so
    // successive presses build on the client's own state.
    Client& client = *switching;
    auto wanted = is_entry ? hosts_core::switching::with_entry_toggled(client.in_force, set, line)
                           : hosts_core::switching::with_set_toggled(client.in_force, set);
    outcome = client.press(std::move(wanted));
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  note(fmt::format("the helper took {} ms to answer", took.count()));
  note(outcome_line(outcome));

  // This runs whatever the outcome was. What is written is the client's state after the press, not
  // the wanted state, so the file follows what the client believes is in force.
  if (auto* editing = std::get_if<hosts_config::Editing>(configuration.get())) {
    if (!editing->remember(switching->in_force))
      note("the press could not be written into the configuration");
  } else {
    note("the press was not written down: the configuration was refused");
  }

  // Must follow the write above, since it refills the panel from the configuration just changed.
  show_what_is_owned();

  if (std::holds_alternative<kinds::NotUnderstood>(outcome)) {
    return hosts_ui::report::about_an_old_helper(hosts_identity_macos::identity::helper_label);
  }
  const std::vector<std::string> names = names_of(*configuration);
  return hosts_ui::report::naming_the_sets(outcome, names);
}

void Around::show_what_is_owned() const {
  const auto* editing = std::get_if<hosts_config::Editing>(configuration.get());
  // A refused configuration has no sets to show, so the panel keeps its present rows.
  if (editing == nullptr) return;
  if (panel) refill(*panel, editing->configuration.sets);
  if (switching) switching->showing(sets_of(*configuration));
}

Size logical_size(const hosts_ui::window::PlatformWindow& window) {
  const auto size = hosts_ui::window::logical_extent(window);
  return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

namespace {

// Either refill, with the window's growth taken as the size last applied.
template <typename Fill>
void refill_by(const PanelHandle& handle, const Fill& fill) {
  // With a window 400 high whose least height goes from 300 to 450, the size recorded is 450; a
  // window 600 high stays at 600. The least height has to be read on both sides of the fill to
  // notice the change.
  const auto window = handle.window();
  if (!window) return;
  const float before = window->least_height();
  fill(*window);
  const float after = window->least_height();
  const auto native = handle.native();
  // A hidden or absent native window records nothing here, and neither does a fill that leaves the
  // least height alone.
  if (after == before || !native || !native->is_visible()) return;
  // A window shorter than its new least height grows to it; a taller one
  // keeps its height. Either way the width stays.
  const Size now = logical_size(window->window());
  *handle.cells().applied_size = Size{now.width, std::max(now.height, after)};
}

}  // namespace

void refill(const PanelHandle& handle, const hosts_ui::panel::Panel& panel) {
  refill_by(handle, [&](hosts_ui::window::PanelWindow& window) { hosts_ui::window::fill(window, panel); });
}

void refill(const PanelHandle& handle, std::span<const hosts_config::ConfiguredSet> sets) {
  refill_by(handle,
            [&](hosts_ui::window::PanelWindow& window) { handle.cells().filled->fill(window, sets); });
}

}  // namespace tarnwick
