// The editor window as the shell runs it, over the recording editor, the
// recording panel, the scripted helper and registration, in a temporary
// home whose sets file and journal the tests read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "hosts_base/io.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_ui_testing/recording_editor.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/observers.hpp"

namespace tarnwick_tests {
namespace {

namespace standing = hosts_registration::standing;
using hosts_ui::window::EditorEntryRow;
using hosts_ui_testing::RecordingEditor;

// Starts the shell over three sets for each test and gives the tests short ways to act and to
// look. Actions go through person, whose handlers are the ones the window would call for typing
// and pressing. Results are read from the recording window, the panel, the journal and the sets
// file, so a test can tell what is merely shown from what was written.
class Editor : public ::testing::Test {
 protected:
  Editor() { begin(); }

  // Also called by tests that have written another sets file, to start over from it. What the
  // start itself logged is dropped, so a test sees only what it causes.
  void begin() {
    started = shell.start();
    forget_journal();
    shell.panel->forget();
  }

  void open() { tarnwick::open_editor(started.editor, started.around, platform()); }

  tarnwick::EditorPlatform platform() {
    // Looked up at each call, so a test can change dark after the platform was handed over.
    return {maker.maker(), [this] { return dark; }};
  }

  // The newest window, even if it has been closed since. The throw turns a missing editor into a
  // failed test instead of a read from an empty list.
  RecordingEditor& window() {
    if (maker.made.empty()) throw std::logic_error("no editor was made");
    return *maker.made.back();
  }
  RecordingEditor::Handlers& person() { return window().handlers; }
  tarnwick::EditorSlot& slot() { return *started.editor; }
  bool open_now() const { return tarnwick::editor_in(*started.editor) != nullptr; }

  // The texts the panel shows now.
  std::vector<std::string> panel_texts() const {
    std::vector<std::string> texts;
    for (const auto& row : shell.panel->rows) texts.push_back(row.text);
    return texts;
  }
  // Call this only once an editor was made; unlike window, it does not check.
  std::vector<std::string> set_names() const {
    std::vector<std::string> names;
    for (const auto& row : maker.made.back()->sets) names.push_back(row.name);
    return names;
  }

  Shell shell;
  // Writes the sets file while the members are being built, so it is in place when the
  // constructor's body starts the shell. The comma then keeps the text as written, for tests that
  // ask whether the file changed.
  std::string before = (write_sets(three_sets()), sets_file());
  tarnwick::Started started;
  hosts_ui_testing::EditorMaker maker;
  bool dark = false;
};

// Compares whole texts, so a row that merely contains the text does not count.
bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(Editor, OpensOneWindowFilledDressedAndShownAndBringsItForwardWhenAskedAgain) {
  // Set before the window is opened, which must then be dark without being told of a change.
  dark = true;
  open();
  ASSERT_EQ(maker.made.size(), 1u);
  EXPECT_TRUE(window().dark);
  EXPECT_EQ(window().shows, 1);
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Work", "Dev", "Blank"}));
  // With no set chosen, the window is given -1.
  EXPECT_EQ(window().chosen, -1);
  EXPECT_FALSE(shell.panel->rows.empty()) << "opening refills the panel too";

  open();
  // Still one window made, but shown twice: the second request reuses the first window.
  EXPECT_EQ(maker.made.size(), 1u);
  EXPECT_EQ(window().shows, 2);
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"the editor opened",
                                      "the editor was asked for again; bringing the one window forward"}));
}

TEST_F(Editor, AWindowThatWillNotBuildLeavesTheSlotEmptyAndTheNextRequestTriesAgain) {
  maker.fails = hosts_ui::window::PlatformError{"no display"};
  open();
  // A failed build must not fill the slot, or the next request would find an editor there and
  // build none.
  EXPECT_FALSE(open_now());
  maker.fails.reset();
  open();
  EXPECT_TRUE(open_now());
  EXPECT_EQ(journal(), (std::vector<std::string>{"the editor window would not build", "the editor opened"}));
}

TEST_F(Editor, ReopeningShowsTheSameSetAtTheFormerSizeWithoutTheUndo) {
  open();
  // Both handlers take a set's id, not its place in the list: 2 is Dev and 3 is Blank.
  person().set_chosen(2);
  person().set_removed(3);
  EXPECT_FALSE(window().undo_note.empty());
  window().platform.scale = 2.0;
  // The extent is in physical pixels: 1280 by 900 at scale 2 is 640 by 450, the size the next
  // window is given below.
  window().platform.extent = {1280, 900};
  EXPECT_TRUE(window().request_close());
  EXPECT_FALSE(open_now());

  open();
  // From here window means the second editor, so the log read below holds none of the first one's
  // steps.
  ASSERT_EQ(maker.made.size(), 2u);
  EXPECT_EQ(window().chosen, 2);
  EXPECT_EQ(window().chosen_name, "Dev");
  EXPECT_TRUE(window().undo_note.empty());
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Work", "Dev"})) << "the removal stays";
  const auto steps = hosts_ui_testing::whats(window().log);
  const auto sized = std::find(steps.begin(), steps.end(), "window.set_size");
  ASSERT_NE(sized, steps.end());
  EXPECT_EQ(window().log[static_cast<std::size_t>(sized - steps.begin())].value, "(640, 450)");
  EXPECT_LT(sized - steps.begin(), std::find(steps.begin(), steps.end(), "show") - steps.begin())
      << "sized before it shows";
}

TEST_F(Editor, RemovingAThenBAndUndoingBringsOnlyBBack) {
  open();
  person().set_chosen(2);
  // Removes Work, then Dev. One removal is kept at a time, so the second takes the place of the
  // first and Work cannot come back.
  person().set_removed(1);
  person().set_removed(2);
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Blank"}));
  EXPECT_EQ(window().chosen, -1) << "the removed set was the chosen one";
  EXPECT_FALSE(slot().chosen);
  EXPECT_EQ(window().undo_note, "“Dev” comes back only while this window is open. Close it and it is gone.");
  EXPECT_FALSE(has(panel_texts(), "Dev"));

  person().undo_removal();
  // Dev returns to its place before Blank, not to the end.
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Dev", "Blank"}));
  EXPECT_EQ(window().chosen, 2) << "the set put back is chosen";
  EXPECT_TRUE(window().undo_note.empty());
  // Read from the disk, to show that the undo was written without any further step.
  const auto read = hosts_config::Configuration::read();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->sets.size(), 2u);
  EXPECT_EQ(read->sets[0].name, "Dev");

  person().undo_removal();  // nothing is kept any more
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Dev", "Blank"}));
  EXPECT_EQ(journal(), (std::vector<std::string>{"the editor opened", "a set was removed in the editor",
                                                 "a set was removed in the editor", "a removal was undone"}));
}

TEST_F(Editor, TypingChangesThePanelButNotTheFileUntilTheFieldIsLeft) {
  open();
  person().set_chosen(1);
  window().forget();
  // The first argument is the line's place in the chosen set, counted from 0, so this is the
  // second line.
  person().entry_edited(1, "10.0.0.9 typed.test");
  person().name_edited("Office");
  EXPECT_EQ(sets_file(), before);
  EXPECT_TRUE(has(panel_texts(), "Office"));
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Office", "Dev", "Blank"}));
  // Each of the two edits refreshes the sets and the conflicts and nothing else. An entries step
  // here would mean that the field being typed in was rebuilt.
  EXPECT_EQ(hosts_ui_testing::whats(window().log),
            (std::vector<std::string>{"sets", "conflicts", "sets", "conflicts"}))
      << "the rows being typed in are left alone";

  // Leaving the field writes and refills before the handler returns, so
  // that the window can give the focus back to the rebuilt field.
  window().forget();
  person().editing_finished();
  EXPECT_NE(sets_file(), before);
  const auto read = hosts_config::Configuration::read();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->sets[0].name, "Office");
  EXPECT_EQ(read->sets[0].lines[1].text, "10.0.0.9 typed.test");
  EXPECT_FALSE(read->sets[0].lines[1].on) << "a changed line keeps its flag";
  EXPECT_EQ(window().chosen_name, "Office");
  ASSERT_EQ(window().entries.size(), 2u);
  EXPECT_EQ(window().entries[1].text, "10.0.0.9 typed.test");
}

TEST_F(Editor, ClosingWithoutLeavingTheFieldWritesWhatWasTyped) {
  open();
  person().set_chosen(3);
  person().name_edited("Spare");
  EXPECT_EQ(sets_file(), before);
  // No editing_finished came before this, so the close itself has to write the name.
  EXPECT_TRUE(window().request_close());
  EXPECT_EQ(hosts_config::Configuration::read()->sets[2].name, "Spare");
  EXPECT_EQ(journal().back(), "the editor closed; anything waiting was written: true");
}

TEST_F(Editor, AWriteThatFailsKeepsTheChangeWaitingAndTheCloseSaysSo) {
  open();
  person().set_chosen(1);
  // Works on the shell's own configuration, so that the path can be spoiled under it and put back
  // later. The get throws if the sets file had not been read.
  auto& editing = std::get<hosts_config::Editing>(*started.around.configuration);
  const auto file = editing.file;
  editing.file = hosts_paths::journal_file() / "sets.toml";  // under a file: cannot be written
  person().name_edited("Office");
  person().editing_finished();
  EXPECT_TRUE(editing.unsaved);
  // The window may close even though its change could not be written.
  EXPECT_TRUE(window().request_close());
  EXPECT_EQ(journal().back(), "the editor closed; anything waiting was written: false");

  editing.file = file;
  open();
  // The new name is not typed again: the change still waiting from the first window is what gets
  // written.
  person().editing_finished();
  EXPECT_FALSE(editing.unsaved);
  EXPECT_EQ(hosts_config::Configuration::read()->sets[0].name, "Office");
}

TEST_F(Editor, AFailedWriteIsShownWithItsReasonUntilAWriteSucceeds) {
  open();
  person().set_chosen(1);
  // A folder where the temporary file of the next write goes.
  const auto folder = hosts_paths::configuration_file().parent_path();
  // The temporary file's name carries the process id, and the test runs in the same process as the
  // code, so the names meet. A folder cannot be opened for writing, which gives the EISDIR looked
  // for below.
  const auto planted = folder / (".sets." + std::to_string(::getpid()) + ".writing");
  ASSERT_TRUE(std::filesystem::create_directory(planted));
  person().entry_edited(1, "10.0.0.9 kept.test");
  person().editing_finished();
  EXPECT_EQ(sets_file(), before);
  EXPECT_TRUE(window().news.starts_with("Your sets were not saved — ")) << window().news;
  EXPECT_NE(window().news.find("the sets file could not be replaced: " + hosts_base::error_text(EISDIR)),
            std::string::npos)
      << window().news;
  EXPECT_TRUE(window().news_is_trouble);
  ASSERT_EQ(window().entries.size(), 2u);
  EXPECT_EQ(window().entries[1].text, "10.0.0.9 kept.test") << "the change stays on screen";

  EXPECT_TRUE(journal().back().starts_with("the sets were not saved: the sets file could not be replaced: "))
      << journal().back();

  // Every refill while it still fails keeps saying so.
  person().set_chosen(2);
  EXPECT_TRUE(window().news.starts_with("Your sets were not saved — "));

  // The next change writes it all, and the news goes.
  std::filesystem::remove(planted);
  person().entry_added();
  EXPECT_EQ(window().news, "");
  const auto read = hosts_config::Configuration::read();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->by_id(1)->lines[1].text, "10.0.0.9 kept.test");
  // The added line makes four of Dev's three, and the edit to set 1 that failed earlier went out
  // in the same write.
  EXPECT_EQ(read->by_id(2)->lines.size(), 4u);
}

// The helper switched the line, the sets file could not take it: the news
// says both, the switch first, until a write succeeds.
TEST_F(Editor, ASwitchWhileTheSetsFileCannotBeWrittenIsToldAndSoIsTheFailedWrite) {
  open();
  person().set_chosen(2);
  const auto planted =
      hosts_paths::configuration_file().parent_path() / (".sets." + std::to_string(::getpid()) + ".writing");
  ASSERT_TRUE(std::filesystem::create_directory(planted));
  // Turns on Dev's third line. The helper has no script here and so answers that it was applied;
  // only the write that follows fails.
  person().entry_toggled(2);
  ASSERT_FALSE(shell.helper->sent.empty());
  // Taken from the report itself, so the test does not depend on its wording.
  const std::string applied = hosts_ui::report::Report::of(hosts_ipc::outcome::kinds::Applied{}).heading;
  EXPECT_TRUE(window().news.starts_with(applied + "\nYour sets were not saved — the sets file could not be "
                                                  "replaced: "))
      << window().news;
  EXPECT_TRUE(window().news_is_trouble);
  person().set_chosen(3);
  EXPECT_TRUE(window().news.starts_with(applied + "\nYour sets were not saved — ")) << window().news;

  std::filesystem::remove(planted);
  person().entry_added();
  // The successful write takes away only the second part of the news; the switch's own report
  // stays and is no trouble.
  EXPECT_EQ(window().news, applied);
  EXPECT_FALSE(window().news_is_trouble);
  EXPECT_TRUE(hosts_config::Configuration::read()->by_id(2)->lines[2].on);
}

TEST_F(Editor, TypingIsWrittenBeforeAnotherSetIsChosenASwitchIsPressedOrTheApplicationQuits) {
  open();
  // Reads the file anew at each call, so it sees what was written and not what is held in memory.
  const auto name_of = [](std::uint64_t id) { return hosts_config::Configuration::read()->by_id(id)->name; };
  person().set_chosen(1);
  person().name_edited("Office");
  person().set_chosen(2);
  EXPECT_EQ(name_of(1), "Office");

  person().entry_edited(0, "10.0.0.1 typed.test");
  // Keeps the press from reaching the helper, so the text found in the file was written for the
  // typing and not for a switch that went through.
  shell.registration.now = standing::Standing::AwaitingApproval;
  person().entry_toggled(0);
  EXPECT_EQ(hosts_config::Configuration::read()->by_id(2)->lines[0].text, "10.0.0.1 typed.test");

  person().name_edited("Before quitting");
  // Called directly, in place of a real quit.
  tarnwick::settle_the_typing(started.around);
  EXPECT_EQ(name_of(2), "Before quitting");
}

TEST_F(Editor, AMovedLineTellsWhereItWentAndADropOnItsOwnSetDoesNothing) {
  auto configuration = three_sets();
  // A set without a name is told as "Unnamed set" in the last case. The shell has to start again
  // to read this file.
  configuration.sets[2].name.clear();
  write_sets(configuration);
  begin();
  open();
  person().set_chosen(1);
  struct Case {
    int to;
    std::string news;
    bool moved;
  };
  // The drops that move nothing come first: news stays until other news comes.
  for (const Case& c : {Case{1, "", false}, Case{99, "", false}, Case{2, "Moved to Dev", true},
                        Case{3, "Moved to Unnamed set", true}}) {
    SCOPED_TRACE(c.to);
    const std::string file = sets_file();
    const auto lines_before = window().entries.size();
    person().entry_moved_to_set(0, c.to);
    EXPECT_EQ(window().news, c.news);
    EXPECT_FALSE(window().news_is_trouble);
    EXPECT_EQ(sets_file() != file, c.moved);
    EXPECT_EQ(window().entries.size(), c.moved ? lines_before - 1 : lines_before);
    if (c.moved) {
      const auto read = hosts_config::Configuration::read();
      ASSERT_TRUE(read);
      const auto* target = read->by_id(static_cast<std::uint64_t>(c.to));
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->lines.back().text, c.to == 2 ? "10.0.0.1 a.test" : "10.0.0.2 b.test");
      EXPECT_EQ(target->lines.back().on, c.to == 2) << "the line keeps its flag";
    }
  }
}

TEST_F(Editor, NegativeArgumentsDoNothing) {
  open();
  person().set_chosen(2);
  const std::string file = sets_file();
  struct Case {
    const char* what;
    std::function<void(RecordingEditor::Handlers&)> act;
    // Whether the window is filled again although nothing changed. The handlers for lines do so
    // and those for sets do not, which the empty or filled log shows.
    bool refills;
  };
  const std::vector<Case> cases = {
      {"set_removed", [](auto& h) { h.set_removed(-1); }, false},
      {"set_reordered from", [](auto& h) { h.set_reordered(-1, 0); }, false},
      {"set_reordered to", [](auto& h) { h.set_reordered(0, -2); }, false},
      {"entry_reordered", [](auto& h) { h.entry_reordered(0, -1); }, false},
      {"entry_moved_to_set entry", [](auto& h) { h.entry_moved_to_set(-1, 1); }, true},
      {"entry_moved_to_set set", [](auto& h) { h.entry_moved_to_set(0, -1); }, true},
      {"entry_toggled", [](auto& h) { h.entry_toggled(-1); }, true},
      {"entry_removed", [](auto& h) { h.entry_removed(-1); }, true},
      {"entry_edited", [](auto& h) { h.entry_edited(-1, "x"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the log, so each case is judged by its own steps.
    window().forget();
    c.act(person());
    EXPECT_EQ(sets_file(), file);
    EXPECT_EQ(window().news, "");
    EXPECT_EQ(window().log.empty(), !c.refills);
    EXPECT_EQ(set_names(), (std::vector<std::string>{"Work", "Dev", "Blank"}));
    EXPECT_EQ(window().entries.size(), 3u);
  }
  EXPECT_TRUE(shell.helper->sent.empty());
  person().set_chosen(-5);
  EXPECT_EQ(window().chosen, -1) << "a negative choice chooses nothing";
}

TEST_F(Editor, ARefusedSetsFileShowsOnlyTheRefusalAndNothingReachesTheDisk) {
  // The second closing bracket is left out, so this is no valid TOML and the whole file is
  // refused.
  write_sets_text("version = 1\n[[sets]\n");
  // Taken again, because the fixture kept the text of the three good sets.
  before = sets_file();
  begin();
  open();
  EXPECT_FALSE(window().refusal.empty());
  EXPECT_TRUE(window().sets.empty());
  auto& h = person();
  // The handlers are called one after another on purpose: with no sets read, not one of them may
  // write, send or give news.
  h.set_added();
  h.set_chosen(1);
  h.set_removed(1);
  h.undo_removal();
  h.set_reordered(0, 1);
  h.entry_added();
  h.entry_edited(0, "127.0.0.1 x.test");
  h.name_edited("x");
  h.entry_moved_to_set(0, 2);
  h.entry_reordered(0, 1);
  h.entry_removed(0);
  h.entry_toggled(0);
  h.editing_finished();
  EXPECT_EQ(slot().chosen, 1u) << "choosing still counts";
  EXPECT_TRUE(window().request_close());
  EXPECT_EQ(sets_file(), before);
  EXPECT_TRUE(shell.helper->sent.empty());
  EXPECT_EQ(window().news, "");
  EXPECT_EQ(journal(), (std::vector<std::string>{"the editor opened"}))
      << "a close with nothing read says nothing";
}

TEST_F(Editor, SetsAndLinesAreMadeReorderedAndRemoved) {
  open();
  person().set_added();
  // The new set gets the next id after 1, 2 and 3, goes to the end without a name and is chosen at
  // once.
  EXPECT_EQ(window().chosen, 4);
  EXPECT_EQ(set_names(), (std::vector<std::string>{"Work", "Dev", "Blank", ""}));
  person().entry_added();
  // A new line starts empty and off.
  EXPECT_EQ(window().entries, (std::vector<EditorEntryRow>{{"", "", false}}));
  // These are places, not ids: the fourth set goes to the front.
  person().set_reordered(3, 0);
  EXPECT_EQ(set_names(), (std::vector<std::string>{"", "Work", "Dev", "Blank"}));
  person().set_chosen(2);
  person().entry_reordered(2, 0);
  EXPECT_EQ(window().entries.front().text, "::1 db.test");
  // After the move above, place 1 holds the line that used to be first.
  person().entry_removed(1);
  EXPECT_EQ(window().entries.size(), 2u);

  const auto read = hosts_config::Configuration::read();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->sets.size(), 4u);
  // Reordering changes the place and keeps the id: the first set is still number 4.
  EXPECT_EQ(read->sets[0].id, 4u);
  ASSERT_EQ(read->sets[0].lines.size(), 1u);
  EXPECT_EQ(read->by_id(2)->lines.size(), 2u);
  EXPECT_EQ(read->by_id(2)->lines[0].text, "::1 db.test");
}

TEST_F(Editor, ASwitchedLineGoesThroughThePressRoadAndItsReportIsTheNews) {
  open();
  person().set_chosen(2);
  // With the helper not yet allowed, the press ends in advice: nothing is sent and the file stays
  // as it was.
  shell.registration.now = standing::Standing::AwaitingApproval;
  person().entry_toggled(0);
  EXPECT_EQ(window().news,
            "macOS is waiting for you to allow the helper. Open System Settings, then General, then Login "
            "Items and Extensions, and turn it on.");
  EXPECT_TRUE(shell.helper->sent.empty());
  EXPECT_EQ(sets_file(), before);

  shell.registration.now = standing::Standing::Ready;
  person().entry_toggled(2);
  ASSERT_FALSE(shell.helper->sent.empty());
  // The request lists the sets by place, so Dev, whose id is 2, is at index 1. The line already
  // reads as on in what the helper is sent.
  const auto& apply = std::get<hosts_ipc::Apply>(shell.helper->sent[0]);
  EXPECT_TRUE(apply.sets[1].lines[2].on);
  EXPECT_EQ(window().news, hosts_ui::report::Report::of(hosts_ipc::outcome::kinds::Applied{}).heading);
  EXPECT_FALSE(window().news_is_trouble);
  ASSERT_EQ(window().entries.size(), 3u);
  EXPECT_TRUE(window().entries[2].on) << "the rows come back with the state the press left";
  EXPECT_TRUE(hosts_config::Configuration::read()->by_id(2)->lines[2].on);
  EXPECT_TRUE(has(journal(), "press on set 1, line 2"));

  person().set_chosen(3);
  EXPECT_FALSE(window().news.empty()) << "refills keep the news";
}

TEST_F(Editor, FollowsTheSystemAppearanceWhileOpen) {
  open();
  // Changed after the opening, so the window was made light and only the call below can darken it.
  dark = true;
  tarnwick::follow_the_system_appearance(*started.around.panel, *started.settings, *started.editor,
                                         [this] { return dark; });
  EXPECT_TRUE(window().dark);
}

}  // namespace
}  // namespace tarnwick_tests
