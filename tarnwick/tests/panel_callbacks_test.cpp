// The panel's callbacks: which row a click presses, "Keep open", the drag
// and the footer's choices.

#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace tarnwick_tests {
namespace {

using hosts_ui_testing::Call;

// Drives the panel's handlers through a recording panel and reads the outcome from the journal,
// the panel's log and the shared cells. A click carries a row number, which is turned into a set
// and a line before the press goes to the helper client. The fixture starts the shell on three
// sets and then clears the journal and the log, so a test sees its own effects. One test does
// without the fixture, because its sets file must be refused at the start.
class Callbacks : public ::testing::Test {
 protected:
  // The sets file has to be there before start(), which fills the panel from it.
  Callbacks() {
    write_sets(three_sets());
    started = shell.start();
    forget_journal();
    shell.panel->forget();
  }

  // The set and line of every press that reached the helper client.
  std::vector<std::string> presses() const {
    std::vector<std::string> found;
    for (const auto& line : journal()) {
      if (line.starts_with("press on ")) found.push_back(line);
    }
    return found;
  }

  Shell shell;
  tarnwick::Started started;
};

TEST_F(Callbacks, ARowIsLookedUpInAFreshModelOfTheSets) {
  struct Case {
    int row;
    bool entry;
    std::vector<std::string> pressed;
  };
  const Case cases[] = {
      {0, false, {"press on set 0"}},
      {-5, false, {"press on set 0"}},        // below 0 is the first row
      {2, false, {"press on set 0"}},         // a set press on a line row presses its set
      {5, true, {"press on set 1, line 2"}},  // the blank line still counts
      {7, false, {}},                         // past the end of the model
      {70, true, {}},
  };
  for (const auto& c : cases) {
    forget_journal();
    shell.panel->forget();
    (c.entry ? shell.panel->handlers.entry_clicked : shell.panel->handlers.set_clicked)(c.row);
    EXPECT_EQ(presses(), c.pressed) << c.row;
    const bool reported = !shell.panel->log.empty() && shell.panel->report_kind != -1;
    EXPECT_EQ(reported, !c.pressed.empty()) << c.row;
    // -1 means no report; it is put back so that this row's report is not taken for the next
    // one's.
    shell.panel->report_kind = -1;
  }
}

TEST_F(Callbacks, AClickOnAShownRowShowsItsReport) {
  shell.panel->click_row(3);
  EXPECT_EQ(shell.panel->report_kind, 0);
  EXPECT_EQ(shell.panel->report_heading, "Applied");
  EXPECT_TRUE(shell.panel->rows[3].on);
}

TEST_F(Callbacks, KeepOpenTwiceGoesBackToNormal) {
  shell.panel->click_pin();
  EXPECT_TRUE(*started.cells.pinned);
  EXPECT_TRUE(shell.panel->pinned);
  shell.panel->click_pin();
  EXPECT_FALSE(*started.cells.pinned);
  EXPECT_FALSE(shell.panel->pinned);
  EXPECT_EQ(
      shell.panel->log,
      (hosts_ui_testing::Log{
          {"pinned", "true"}, {"native.above", "true"}, {"pinned", "false"}, {"native.above", "false"}}));
}

TEST_F(Callbacks, TheDragMovesTheWindowAndQuitQuits) {
  shell.panel->drag(10, 5);
  EXPECT_EQ(shell.panel->log, (hosts_ui_testing::Log{{"native.nudge", "(10, 5)"}}));
  shell.panel->choose_quit();
  EXPECT_EQ(shell.quits, 1);
}

TEST_F(Callbacks, OffThePanelsThreadNothingHappens) {
  // join() comes before the checks, so they read what the other thread left behind without racing
  // it.
  std::thread([&] {
    shell.panel->handlers.set_clicked(0);
    shell.panel->handlers.pin_clicked();
    shell.panel->handlers.dragged(1, 1);
  }).join();
  EXPECT_TRUE(presses().empty());
  EXPECT_TRUE(shell.panel->log.empty());
  EXPECT_TRUE(*started.cells.pinned) << "the flag flips first, whatever thread";
}

TEST(CallbacksOnRefusedSets, NoRowCanBePressed) {
  Shell shell;
  write_sets_text("not = [toml");
  auto started = shell.start();
  EXPECT_TRUE(shell.panel->rows.empty());
  forget_journal();
  // A row below 0 becomes row 0, but with no rows at all even row 0 finds no set.
  shell.panel->handlers.set_clicked(0);
  shell.panel->handlers.entry_clicked(0);
  EXPECT_TRUE(journal().empty());
}

}  // namespace
}  // namespace tarnwick_tests
