// A normal start without a display or tray: the journal lines, the panel as
// start-up leaves it, the status item's look, the update check's turn, and
// the windows its choices open.

#include <gtest/gtest.h>

#include "hosts_paths/paths.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_update/state.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/settings_shell.hpp"

namespace tarnwick_tests {
namespace {

// These tests take start-up in two steps. Shell::start() reads the sets file, fills the recording
// panel and writes the first journal lines; go_live() then dresses the panel, wires the observers
// and the status item, and decides on an update check. A sets, settings or updates file is written
// once the Shell or temporary home exists and before start(), so that start-up finds it. What
// start() returns holds the cells that the panel, editor and settings windows go on sharing.
TEST(Start, WhereItWasStartedFrom) {
  using tarnwick::where_started;
  EXPECT_EQ(where_started(std::filesystem::path("/Applications/Tarnwick.app/Contents/MacOS/Tarnwick")),
            "from the bundle at /Applications/Tarnwick.app/Contents/MacOS/Tarnwick");
  EXPECT_EQ(
      where_started(std::filesystem::path("/home/me/build/bin/Tarnwick")),
      "from a bare binary at /home/me/build/bin/Tarnwick \u2014 the helper cannot be registered from here");
  // The byte 0xff can never occur in UTF-8, so the path is shown with U+FFFD in its place instead
  // of putting a broken string in the journal. The bundle is still recognised, although the
  // executable is not called Tarnwick.
  EXPECT_EQ(where_started(std::filesystem::path("/x/Tarnwick.app/Contents/MacOS/T\xff")),
            "from the bundle at /x/Tarnwick.app/Contents/MacOS/T\uFFFD");
  EXPECT_EQ(where_started(std::unexpected(std::string("No such file or directory"))),
            "from somewhere this process cannot name (No such file or directory)");
}

TEST(Start, CountsTheSetsAndSendsNothing) {
  Shell shell;
  write_sets(three_sets());
  auto started = shell.start();
  EXPECT_EQ(journal(),
            std::vector<std::string>{
                "started, from the bundle at /Applications/Tarnwick.app/Contents/MacOS/Tarnwick; 3 sets, "
                "6 lines, 1 in force"});
  // Starting only reads and reports: one set is in force, yet no request goes to the helper until
  // somebody switches something.
  EXPECT_TRUE(shell.helper->sent.empty());
  // Three sets and six lines would make nine if each had a row, so the panel does not give every
  // one of them a row at this point.
  EXPECT_EQ(shell.panel->rows.size(), 7u);
  EXPECT_EQ(shell.panel->summary, "3 sets, 1 in force");
  EXPECT_EQ(shell.panel->report_kind, -1);
  EXPECT_FALSE(started.nothing_in_force);
  EXPECT_EQ(started.around.switching->in_force, three_sets().as_sets());
}

// A sets file that does not exist counts as an empty configuration, not as a refusal: the journal
// has the one line with zero counts and no complaint before it. The executable has to be changed
// before start(), which puts it in that line.
TEST(Start, AMissingSetsFileFromABareBinary) {
  Shell shell;
  shell.executable = "/tmp/build/bin/Tarnwick";
  auto started = shell.start();
  EXPECT_EQ(journal(),
            std::vector<std::string>{"started, from a bare binary at /tmp/build/bin/Tarnwick \u2014 the "
                                     "helper cannot be registered from here; 0 sets, 0 lines, 0 in force"});
  EXPECT_TRUE(started.nothing_in_force);
  tarnwick::go_live(started, shell.platform());
  EXPECT_TRUE(shell.installed);
  EXPECT_TRUE(shell.nothing_in_force) << "the status item's look for nothing in force";
}

TEST(Start, ARefusedSetsFileIsJournalledAndShown) {
  Shell shell;
  write_sets_text("version = 9\n");
  auto started = shell.start();
  // Reading the same file again gives the exact wording of the refusal, so the test keeps to the
  // order and framing of the messages and need not copy the parser's text. The refusal comes
  // before the line that says the application started.
  const std::string refusal = hosts_config::Configuration::read().error().display();
  EXPECT_EQ(journal(),
            (std::vector<std::string>{
                "the configuration was refused: " + refusal,
                "started, from the bundle at /Applications/Tarnwick.app/Contents/MacOS/Tarnwick; 0 sets, "
                "0 lines, 0 in force"}));
  EXPECT_TRUE(shell.panel->rows.empty());
  EXPECT_EQ(shell.panel->report_kind, 3);
  EXPECT_EQ(shell.panel->report_heading,
            "Your sets could not be read, and nothing has been changed. The file " + refusal);
  // The configuration cell holds either an editable configuration or a refusal. With the refusal
  // in it there are no sets to edit, which is why the panel has no rows.
  EXPECT_TRUE(std::holds_alternative<hosts_config::Refusal>(*started.around.configuration));
}

// The limit of 50331648 octets is 48 MiB. Both files exceed it, one at 2 GiB and the other at a
// little over 70 MiB, and both have to end as an ordinary refusal with a report in the panel.
TEST(Start, ASetsFileMadeToExhaustTheApplicationIsShownAsRefusedUnread) {
  const std::string head = "version = 1\n\n[[sets]]\nid = 1\nname = \"Dev\"\nentries = [\n";
  for (const bool sparse : {true, false}) {
    SCOPED_TRACE(sparse ? "a sparse file of 2 GiB" : "a switched-off line of 70 MiB");
    Shell shell;
    if (sparse) {
      write_sets_text(head);
      // Growing the file after its head is written leaves a hole that reads as zeros, so it
      // reports 2 GiB while taking up hardly any disk. Writing the head afterwards would replace
      // the file and lose that size.
      std::filesystem::resize_file(hosts_paths::configuration_file(), 2ull << 30);
    } else {
      // Here the octets are really written and the array is closed, so it is the size that has the
      // file refused and not a missing bracket.
      write_sets_text(head + "    { on = false, line = \"" + std::string(70u << 20, 'x') + "\" },\n]\n");
    }
    auto started = shell.start();
    EXPECT_TRUE(shell.panel->rows.empty());
    EXPECT_EQ(shell.panel->report_kind, 3);
    EXPECT_NE(shell.panel->report_heading.find("is larger than 50331648 octets"), std::string::npos)
        << shell.panel->report_heading;
    EXPECT_TRUE(std::holds_alternative<hosts_config::Refusal>(*started.around.configuration));
  }
}

TEST(Start, ThePanelThatCannotBeBuiltStops) {
  Shell shell;
  tarnwick::Platform platform = shell.platform();
  platform.make_panel = hosts_ui_testing::failing({"no display"});
  // The death test runs its statement in a child process, so the stop does not end the test run.
  // The text is matched against what the child wrote to standard error.
  EXPECT_DEATH(tarnwick::prepare(tarnwick::Arguments{{"Tarnwick"}}, platform), "build the panel");
}

TEST(Start, TheUpdateCheckGoesByTheSwitchAndTheDay) {
  struct Case {
    bool switch_on;
    std::optional<hosts_update::state::Time> asked;
    int checks;
    std::vector<std::string> lines;
  };
  const auto now = hosts_update::state::now();
  // The switch is looked at before the day: in the last case both would prevent a check, and the
  // journal names the switch. Being asked 60 seconds ago is within the day, while never having
  // been asked lets the check go ahead without a journal line.
  const Case cases[] = {
      {true, std::nullopt, 1, {}},
      {true, now - 60, 0, {"not checking for newer versions; asked within the day"}},
      {false, std::nullopt, 0, {"not checking for newer versions; the switch is off"}},
      {false, now - 60, 0, {"not checking for newer versions; the switch is off"}},
  };
  for (const auto& c : cases) {
    Shell shell;
    hosts_settings::Settings settings;
    settings.check_for_updates = c.switch_on;
    ASSERT_TRUE(settings.write());
    hosts_update::state::Knowledge knowledge;
    knowledge.asked = c.asked;
    ASSERT_TRUE(knowledge.write_to(hosts_paths::updates_file()));
    auto started = shell.start();
    // Dropping the lines that start() wrote leaves those of go_live() alone to be compared with
    // the case.
    forget_journal();
    tarnwick::go_live(started, shell.platform());
    EXPECT_EQ(shell.update_checks, c.checks) << c.switch_on;
    EXPECT_EQ(journal(), c.lines) << c.switch_on;
  }
}

TEST(Start, GoingLiveDressesThePanelAndWiresTheObservers) {
  Shell shell;
  write_sets(three_sets());
  shell.dark = true;
  auto started = shell.start();
  tarnwick::go_live(started, shell.platform());
  EXPECT_TRUE(shell.panel->dark);
  EXPECT_TRUE(shell.observers.appearance && shell.observers.took_focus && shell.observers.lost_focus &&
              shell.observers.resized);
  ASSERT_TRUE(shell.on_chosen);
  shell.on_chosen(hosts_tray::shell::Chosen::Quit);
  EXPECT_EQ(shell.quits, 1);
}

TEST(Start, TheEditorAndTheSettingsOpenOverTheStartsOwnCells) {
  Shell shell;
  write_sets(three_sets());
  auto started = shell.start();
  tarnwick::go_live(started, shell.platform());
  forget_journal();

  // From the panel's footer, then from the status item's menu: one window each.
  shell.panel->handlers.editor_chosen();
  shell.on_chosen(hosts_tray::shell::Chosen::Editor);
  ASSERT_EQ(shell.editors.made.size(), 1u);
  // The second request must not make another window: one editor was made, and the cell in the
  // started state refers to that same one.
  EXPECT_EQ(tarnwick::editor_in(*started.editor), shell.editors.made[0]);
  std::vector<std::string> names;
  for (const auto& row : shell.editors.made[0]->sets) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Work", "Dev", "Blank"}));

  shell.panel->handlers.settings_chosen();
  shell.on_chosen(hosts_tray::shell::Chosen::Settings);
  EXPECT_EQ(tarnwick::settings_window_of(*started.settings), shell.settings_opened);
  EXPECT_TRUE(shell.settings_opened->shown);
  EXPECT_EQ(journal(), (std::vector<std::string>{
                           "the editor opened",
                           "the editor was asked for again; bringing the one window forward",
                           "settings opened; start with the system stands Off",
                           "settings asked for again; bringing the one window forward",
                       }));
  // The value is read before the click, so the check holds whichever way the reset stood. Seeing
  // it flip in the start's own object shows that the settings window works on the shared helper
  // client and not on a copy.
  const bool resetting = started.around.switching->resets.system;
  shell.settings_opened->click_reset_system();
  EXPECT_EQ(started.around.switching->resets.system, !resetting) << "the start's own helper client";
}

TEST(Start, TheSampleSetsOnlyUnderThePreview) {
  hosts_testing::TempHome home;
  // The home has sets of its own, beginning with Work, so a sample that begins with Staging cannot
  // have come from the file. With "mine" after the switch, or with no switch, the file's sets are
  // what come back.
  write_sets(three_sets());
  const auto sample = tarnwick::preview_configuration(tarnwick::Arguments{{"Tarnwick", "--preview"}});
  ASSERT_TRUE(sample);
  ASSERT_EQ(sample->sets.size(), 3u);
  EXPECT_EQ(sample->sets[0].name, "Staging");
  EXPECT_EQ(sample->sets[2].lines,
            (std::vector<BlockLine>{BlockLine::enabled("203.0.113.7 review.example.test")}));
  EXPECT_EQ(sample->sets[1].id, 2u);
  const auto mine = tarnwick::preview_configuration(tarnwick::Arguments{{"Tarnwick", "--preview", "mine"}});
  EXPECT_EQ(mine->sets, three_sets().sets);
  EXPECT_EQ(tarnwick::preview_configuration(tarnwick::Arguments{{"Tarnwick"}})->sets, three_sets().sets);
}

}  // namespace
}  // namespace tarnwick_tests
