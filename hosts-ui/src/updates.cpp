/*
 * Puts the states of checking for and installing an update into sentences for the person. The
 * functions hold no state: they take a variant or a version and give back text. A failed check and
 * a failed download share their wording, because both go through why_it_failed.
 */
#include "hosts_ui/updates.hpp"

#include <fmt/format.h>

#include "hosts_base/overloaded.hpp"

namespace hosts_ui::updates {
namespace {

using hosts_base::Overloaded;

namespace state = hosts_update::state;
namespace install = hosts_update::install;

}  // namespace

// The sentences must fit a check as well as a download, since why_the_update_stopped returns them
// unchanged. A refusal with status 503 reads "The server declined, with 503".
std::string why_it_failed(const state::Reason& reason) {
  return std::visit(
      Overloaded{
          [](const state::NoNetwork&) -> std::string { return "No answer — this machine may be offline"; },
          [](const state::TookTooLong&) -> std::string { return "Nothing came back in time"; },
          [](const state::NotThere&) -> std::string { return "There is nothing published to check against"; },
          [](const state::ServerRefused& refused) {
            return fmt::format("The server declined, with {}", refused.status);
          },
          [](const state::Unreadable&) -> std::string { return "The answer arrived and could not be read"; },
      },
      reason);
}

std::optional<std::string> what_the_check_said(const state::Showing& showing) {
  // The lambdas spell out the optional because std::visit needs the same return type from each; a
  // bare literal or nullopt would give different ones. No value means that there is nothing to say
  // yet, which differs from an empty sentence.
  return std::visit(
      Overloaded{
          [](const state::NothingYet&) -> std::optional<std::string> { return std::nullopt; },
          [](const state::Checking&) -> std::optional<std::string> { return "Checking…"; },
          [](const state::UpToDate&) -> std::optional<std::string> { return "This is the newest version"; },
          [](const state::Offer& offer) -> std::optional<std::string> {
            return fmt::format("Version {} is available", offer.version);
          },
          [](const state::Failed& failed) -> std::optional<std::string> {
            return why_it_failed(failed.reason);
          },
      },
      showing);
}

std::string why_the_update_stopped(const install::Refusal& refusal) {
  return std::visit(Overloaded{
                        [](const install::NowhereToWrite&) -> std::string {
                          return "This copy is somewhere it cannot replace itself — move it to Applications";
                        },
                        [](const install::Fetching& fetching) { return why_it_failed(fetching.reason); },
                        [](const install::NotOurPackage&) -> std::string {
                          return "What arrived was not this product, so nothing was replaced";
                        },
                        [](const install::NotReplaced&) -> std::string {
                          return "The new version could not take the old one's place; nothing changed";
                        },
                    },
                    refusal);
}

// Replacing the copy on disk does not change the process already running, so the sentence asks for
// a restart.
std::string installed(std::string_view version) {
  return fmt::format(
      "Version {} is installed — this window is still the old one until you quit and start it again",
      version);
}

}  // namespace hosts_ui::updates
