/*
 * Pins what the settings window has to say: where the product keeps its files, how a freshly
 * opened view looks, and the sentences that follow a cache drop or a command line install. The
 * places are worked out from the environment when asked for, so each test that reads them holds a
 * ScopedEnv until its checks are done. The sentences depend only on the outcome passed in and are
 * checked from tables.
 */
#include "hosts_ui/settings.hpp"

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_testing::ScopedEnv;
using hosts_ui::settings::Place;
using hosts_ui::settings::SettingsView;
namespace login = hosts_registration::login;
namespace kinds = hosts_ipc::outcome::kinds;

TEST(SettingsPlaces, AreTheFivePlacesUnderTheGivenHome) {
  const ScopedEnv home("HOME", "/Users/ana");
  // The order counts as well as the content: the next test reads the log at index 2 and the
  // settings at index 4. Only those two follow the home folder; the three under /var/db stay the
  // same for every user.
  const std::vector<Place> expected = {
      {"/var/db/tarnwick/backups", "Backups of the file, the last ten"},
      {"/var/db/tarnwick/before-first-apply", "The copy taken before the first change, which never rotates"},
      {"/Users/ana/Library/Logs/Tarnwick/tarnwick.log", "What the product did"},
      {"/var/db/tarnwick/helper.log", "What the helper did, which runs as another user"},
      {"/Users/ana/Library/Application Support/Tarnwick/settings", "What you set here"},
  };
  EXPECT_EQ(hosts_ui::settings::places(), expected);
}

TEST(SettingsPlaces, AreFiveWhateverTheHomeIsAndShownAsText) {
  {
    // No home at all: the per-user paths are relative to the current folder.
    const ScopedEnv home("HOME", std::nullopt);
    // Cleared as well, so that no home can be picked up under this name once HOME is gone.
    const ScopedEnv profile("USERPROFILE", std::nullopt);
    const auto places = hosts_ui::settings::places();
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[2].path, "Library/Logs/Tarnwick/tarnwick.log");
    EXPECT_EQ(places[4].path, "Library/Application Support/Tarnwick/settings");
  }
  {
    // A home whose bytes are not UTF-8 is shown with a replacement character.
    const ScopedEnv home("HOME", "/Users/\xff");
    const auto places = hosts_ui::settings::places();
    ASSERT_EQ(places.size(), 5u);
    // The byte 0xff can never occur in UTF-8, so it turns into U+FFFD and the rest of the path
    // stays readable.
    EXPECT_EQ(places[4].path, "/Users/\uFFFD/Library/Application Support/Tarnwick/settings");
  }
}

TEST(SettingsView, OfAWindowJustOpened) {
  const ScopedEnv home("HOME", "/h");
  // The two flags come back as reset_system and reset_browsers, in that order; everything else but
  // the login state is a default.
  const SettingsView view = SettingsView::of(true, false, login::Unavailable{"wait"});
  EXPECT_EQ(view.launch, login::AtLogin(login::Unavailable{"wait"}));
  EXPECT_EQ(view.places, hosts_ui::settings::places());
  EXPECT_EQ(view.dropped, "");
  EXPECT_EQ(view.command_line_said, "");
  // Not having checked and not knowing the version are nullopt, whereas the texts for the drop and
  // the command line start as empty strings.
  EXPECT_EQ(view.updates_said, std::nullopt);
  EXPECT_EQ(view.version, std::nullopt);
  EXPECT_EQ(view.removal, hosts_ui::settings::RemovalStage(hosts_ui::settings::NotAsked{}));
  EXPECT_TRUE(view.reset_system);
  EXPECT_FALSE(view.reset_browsers);
  EXPECT_TRUE(view.updates_on);
  EXPECT_FALSE(view.updates_offered);
  EXPECT_TRUE(view.command_line_offered);
}

// A refusal shows the text of its first issue word for word and leaves out the others, along with
// the set and line numbers. So {0, 0, "the caches are busy"} followed by "second" gives just "the
// caches are busy".
TEST(WhatTheDropSaid, OneLineForEveryOutcome) {
  struct Case {
    hosts_ipc::outcome::Outcome outcome;
    std::string text;
  };
  const Case cases[] = {
      {kinds::Unchanged{}, "There was nothing to drop."},
      {kinds::Applied{}, "Dropped."},
      {kinds::Refused{{{0, 0, "the caches are busy"}, {1, 2, "second"}}}, "the caches are busy"},
      // Only a refusal without issues is "declined"; an empty first reason stays empty.
      {kinds::Refused{{{0, 0, ""}, {0, 1, "second"}}}, ""},
      {kinds::Refused{}, "The helper declined."},
      {kinds::NotUnderstood{}, "The helper is an older build and did not understand."},
      {kinds::NoAnswer{}, "No answer — the helper did not say."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_ui::settings::what_the_drop_said(c.outcome), c.text)
        << hosts_ipc::outcome::debug(c.outcome);
  }
}

// The flag chooses the first sentence, false for "Installed" and true for "Updated", and the path
// result chooses what follows, so the two vary independently. Only Added asks for a new terminal,
// since there the profile was changed. A path that is not UTF-8 is shown with a replacement
// character, as the places are.
TEST(WhatTheInstallSaid, OneSentenceOnTheLauncherAndOneOnThePath) {
  using namespace hosts_launcher;
  const std::filesystem::path launcher = "/Users/ana/.local/bin/tarnwick";
  struct Case {
    Installed installed;
    std::string text;
  };
  const Case cases[] = {
      {{launcher, false, Added{"/Users/ana/.zprofile"}},
       "Installed the command at /Users/ana/.local/bin/tarnwick. Added its directory to your PATH in "
       "/Users/ana/.zprofile. Open a new terminal to use it."},
      {{launcher, true, Added{"/Users/ana/.zprofile"}},
       "Updated the command at /Users/ana/.local/bin/tarnwick. Added its directory to your PATH in "
       "/Users/ana/.zprofile. Open a new terminal to use it."},
      {{launcher, false, AlreadyOnPath{}},
       "Installed the command at /Users/ana/.local/bin/tarnwick. Its directory is already on your PATH."},
      {{launcher, true, ShellNotRecognised{}},
       "Updated the command at /Users/ana/.local/bin/tarnwick. Your login shell was not recognised — put "
       "its directory on your PATH yourself."},
      {{launcher, false, Failed{"permission denied"}},
       "Installed the command at /Users/ana/.local/bin/tarnwick. The shell profile could not be updated: "
       "permission denied."},
      // A reason that ends with a period still gets the sentence's own.
      {{launcher, false, Failed{"disk full."}},
       "Installed the command at /Users/ana/.local/bin/tarnwick. The shell profile could not be updated: "
       "disk full.."},
      {{"/Users/\xff/bin/tarnwick", false, AlreadyOnPath{}},
       "Installed the command at /Users/\uFFFD/bin/tarnwick. Its directory is already on your PATH."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosts_ui::settings::what_the_install_said(c.installed), c.text);
  }
}

// An error gives one sentence that stands alone, without a word on PATH. NotOurs names the file
// that was found, and Io passes on the system's reason.
TEST(WhatTheInstallSaid, OneSentenceForEveryError) {
  using namespace hosts_launcher;
  struct Case {
    InstallError error;
    std::string text;
  };
  const Case cases[] = {
      {Unquotable{}, "The path could not be safely quoted, so nothing was written."},
      {NotOurs{"/usr/local/bin/tarnwick"},
       "A file that is not ours is at /usr/local/bin/tarnwick; it was left untouched."},
      {Io{"No space left on device"}, "The command could not be installed: No space left on device."},
  };
  for (const Case& c : cases) {
    // The same function takes success and failure as one std::expected, so a bare error has to be
    // wrapped in std::unexpected to reach the failure side.
    EXPECT_EQ(hosts_ui::settings::what_the_install_said(std::unexpected(c.error)), c.text);
  }
}

}  // namespace
