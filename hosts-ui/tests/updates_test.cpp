/*
 * Pins the sentences shown for an update check, for an update that stopped and for one that was
 * installed. The reason for a network failure is worded in one place, and the texts for a failed
 * check and for a stopped update repeat it, so a change to that wording has to be made in all
 * three tables.
 */
#include "hosts_ui/updates.hpp"

#include <gtest/gtest.h>

namespace {

namespace state = hosts_update::state;
namespace install = hosts_update::install;
using hosts_ui::updates::why_it_failed;

TEST(WhyItFailed, OneTextForEveryReason) {
  struct Case {
    state::Reason reason;
    std::string text;
  };
  const Case cases[] = {
      {state::NoNetwork{}, "No answer — this machine may be offline"},
      {state::TookTooLong{}, "Nothing came back in time"},
      {state::NotThere{}, "There is nothing published to check against"},
      {state::ServerRefused{503}, "The server declined, with 503"},
      {state::ServerRefused{0}, "The server declined, with 0"},
      {state::Unreadable{}, "The answer arrived and could not be read"},
  };
  for (const Case& c : cases) EXPECT_EQ(why_it_failed(c.reason), c.text) << state::debug(c.reason);
}

TEST(WhatTheCheckSaid, OneLineForEveryShowing) {
  struct Case {
    state::Showing showing;
    std::optional<std::string> text;
  };
  // NothingYet gives nullopt, which is not the same as an empty line. The numbers held by UpToDate
  // and Offer do not appear in the text; only the version does.
  const Case cases[] = {
      {state::NothingYet{}, std::nullopt},
      {state::Checking{}, "Checking…"},
      {state::UpToDate{1700000000}, "This is the newest version"},
      {state::Offer{"1.2.0", 1700000000}, "Version 1.2.0 is available"},
      {state::Failed{state::NoNetwork{}}, "No answer — this machine may be offline"},
      {state::Failed{state::ServerRefused{404}}, "The server declined, with 404"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_ui::updates::what_the_check_said(c.showing), c.text) << c.showing.index();
  }
}

TEST(WhyTheUpdateStopped, OneTextForEveryRefusal) {
  struct Case {
    install::Refusal refusal;
    std::string text;
  };
  // Fetching wraps the reason of a failed download and shows that reason's own text, so
  // ServerRefused{500} reads just as it would for a check.
  const Case cases[] = {
      {install::NowhereToWrite{},
       "This copy is somewhere it cannot replace itself — move it to Applications"},
      {install::Fetching{state::TookTooLong{}}, "Nothing came back in time"},
      {install::Fetching{state::ServerRefused{500}}, "The server declined, with 500"},
      {install::NotOurPackage{}, "What arrived was not this product, so nothing was replaced"},
      {install::NotReplaced{}, "The new version could not take the old one's place; nothing changed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_ui::updates::why_the_update_stopped(c.refusal), c.text) << install::debug(c.refusal);
  }
}

TEST(Installed, NamesTheVersion) {
  EXPECT_EQ(
      hosts_ui::updates::installed("1.2.0"),
      "Version 1.2.0 is installed — this window is still the old one until you quit and start it again");
}

}  // namespace
