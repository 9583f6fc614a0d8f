/*
 * Checks the free functions that write an editor view into a window, using a recording window that
 * logs each property written and keeps its value. A view goes in, and the tests read back both the
 * log, which shows what was written and in what order, and the values left behind. Full filling,
 * the lighter update used beside the typing, news and dressing each own a different group of
 * properties, and the tests hold them to it. Windows come from a maker that can be told to fail,
 * so creation is covered on both paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/editor.hpp"
#include "hosts_ui/editor_window.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui_testing/recording_editor.hpp"

namespace {

using hosts_ui::editor::EditorEntry;
using hosts_ui::editor::EditorSet;
using hosts_ui::editor::EditorView;
using hosts_ui::report::Complaint;
using hosts_ui::report::Report;
using hosts_ui::report::ReportKind;
using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;
using hosts_ui_testing::EditorMaker;
using hosts_ui_testing::RecordingEditor;
using hosts_ui_testing::whats;
using Writes = std::vector<std::string>;

// 2147483648, the first identifier a signed 32-bit int cannot hold; one less, 2147483647, is the
// largest that fits. The tests use both sides of this edge.
constexpr std::uint64_t two_to_31 = std::uint64_t{1} << 31;

// Builds a view whose three set identifiers are 3, the largest that fits an int and the first that
// does not. An empty optional compares unequal to every number, so passing none leaves all three
// sets unmarked.
EditorView sample(std::optional<std::uint64_t> chosen) {
  EditorView view;
  view.chosen = chosen;
  view.sets = {
      EditorSet{"web", "1 of 2", 3, chosen == 3u},
      EditorSet{"", "0 of 0", two_to_31 - 1, chosen == two_to_31 - 1},
      EditorSet{"huge", "0 of 1", two_to_31, chosen == two_to_31},
  };
  view.chosen_name = "web";
  // The second entry is blank and off, yet the window is expected to get a row for it too: the
  // editor shows blank lines, while the panel leaves them out.
  view.entries = {EditorEntry{"10.0.0.1 a.test", "", true}, EditorEntry{"", "", false}};
  view.conflicts = {"a.test is claimed by web line 1 and set 2 line 1"};
  view.undo_note = "The unnamed set you removed comes back only while this window is open.";
  return view;
}

TEST(EditorHelpers, ShowEditingWritesEveryViewPropertyInOrderAndNeverTheNews) {
  RecordingEditor window;
  // Set beforehand so that a stray write by show_editing would be noticed; the two checks at the
  // end of the test expect these values untouched.
  window.news = "Moved to web";
  window.news_is_trouble = true;
  hosts_ui::window::show_editing(window, sample(3));

  EXPECT_EQ(whats(window.log),
            (Writes{"sets", "entries", "conflicts", "chosen", "chosen_name", "refusal", "undo_note"}));
  // A row puts the summary before the name, the reverse of EditorSet. The third set's identifier,
  // 2147483648, does not fit and arrives as -1 instead of wrapping.
  EXPECT_EQ(window.sets, (std::vector<EditorSetRow>{
                             {"1 of 2", "web", 3, true},
                             {"0 of 0", "", 2147483647, false},
                             {"0 of 1", "huge", -1, false},
                         }));
  EXPECT_EQ(window.entries, (std::vector<EditorEntryRow>{{"10.0.0.1 a.test", "", true}, {"", "", false}}));
  EXPECT_EQ(window.conflicts, sample(3).conflicts);
  EXPECT_EQ(window.chosen, 3);
  EXPECT_EQ(window.chosen_name, "web");
  // An empty refusal is still written, as the log above shows, so a window reused after a refused
  // view does not keep the old text.
  EXPECT_EQ(window.refusal, "");
  EXPECT_EQ(window.undo_note, sample(3).undo_note);
  EXPECT_EQ(window.news, "Moved to web");
  EXPECT_TRUE(window.news_is_trouble);
}

// Zero is a real identifier and must stay apart from none, which is -1. Anything from 2147483648
// up also becomes -1.
TEST(EditorHelpers, AChosenIdentifierFitsThirtyOneBitsOrIsNone) {
  const struct {
    std::optional<std::uint64_t> chosen;
    int shown;
  } cases[] = {
      {std::nullopt, -1}, {0, 0}, {two_to_31 - 1, 2147483647}, {two_to_31, -1}, {UINT64_MAX, -1},
  };
  for (const auto& c : cases) {
    RecordingEditor window;
    // 5 is none of the expected results, so a write that was skipped cannot pass by chance.
    window.chosen = 5;
    hosts_ui::window::show_editing(window, sample(c.chosen));
    EXPECT_EQ(window.chosen, c.shown) << c.chosen.value_or(0);
  }
}

TEST(EditorHelpers, BesideTheTypingOnlyTheSetsAndConflictsChange) {
  RecordingEditor window;
  hosts_ui::window::show_editing(window, sample(3));
  // Empties the log but keeps the property values, so what follows sees only the second call's
  // writes on top of the first call's state.
  window.forget();

  // Differs from the first view in the sets, entries, conflicts, choice, name and undo note, so a
  // write to a property that should be left alone changes a value checked below.
  EditorView typed = sample(std::nullopt);
  typed.sets[0].summary = "2 of 2";
  typed.entries.clear();
  typed.conflicts.clear();
  typed.chosen_name = "renamed";
  typed.undo_note.clear();
  hosts_ui::window::show_beside_the_typing(window, typed);

  EXPECT_EQ(whats(window.log), (Writes{"sets", "conflicts"}));
  EXPECT_EQ(window.sets.at(0).summary, "2 of 2");
  EXPECT_TRUE(window.conflicts.empty());
  // The typed view has no entries, but the two rows from the first fill remain: replacing them
  // here would disturb the fields being typed in.
  EXPECT_EQ(window.entries.size(), 2u);
  EXPECT_EQ(window.chosen, 3);
  EXPECT_EQ(window.chosen_name, "web");
  EXPECT_FALSE(window.undo_note.empty());
}

TEST(EditorHelpers, TheWindowIsFilledAtOnceOrTheErrorComesBackUnchanged) {
  EditorMaker maker;
  maker.fails = hosts_ui::window::PlatformError{"no display"};
  const auto failed = hosts_ui::window::editor(maker.maker(), sample(3));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, "no display");
  // On failure no window exists to fill, and the maker's own error text reaches the caller as it
  // was.
  EXPECT_TRUE(maker.made.empty());

  maker.fails.reset();
  const auto made = hosts_ui::window::editor(maker.maker(), EditorView::refused("cannot be read: /x/sets"));
  ASSERT_TRUE(made.has_value());
  ASSERT_EQ(maker.made.size(), 1u);
  // The caller gets the very window the maker produced, not a second one, already filled by the
  // time it is returned.
  EXPECT_EQ(made->get(), maker.made[0].get());
  const RecordingEditor& window = *maker.made[0];
  EXPECT_EQ(whats(window.log),
            (Writes{"sets", "entries", "conflicts", "chosen", "chosen_name", "refusal", "undo_note"}));
  EXPECT_EQ(window.refusal, "cannot be read: /x/sets");
  EXPECT_EQ(window.chosen, -1);
  EXPECT_EQ(window.shows, 0);  // showing it is the shell's step
}

// A complaint starts with the set's name, or with its position counted from one when the name is
// empty: index 2 gives "set 3". The line number is printed as given, so 0 stays 0. Refused and
// Unsure tint the news as trouble; Applied, Unchanged and OlderHelper do not.
TEST(EditorHelpers, NewsIsTheHeadingAndOneLinePerComplaintTintedByKind) {
  const std::vector<Complaint> two = {
      Complaint{"web", "the address is missing", 0, 2},
      Complaint{"", "two addresses for a.test", 2, 0},
  };
  const struct {
    Report report;
    std::string news;
    bool trouble;
  } cases[] = {
      {Report{"Applied", {}, ReportKind::Applied}, "Applied", false},
      {Report{"Already as asked", {}, ReportKind::Unchanged}, "Already as asked", false},
      {Report{"Not written", two, ReportKind::Refused},
       "Not written\nweb, line 2: the address is missing\nset 3, line 0: two addresses for a.test", true},
      {Report{"Not written", {}, ReportKind::Refused}, "Not written", true},
      {Report{"No answer — the file may or may not have changed", {}, ReportKind::Unsure},
       "No answer — the file may or may not have changed", true},
      {Report{"The helper is an older build than this app", {}, ReportKind::OlderHelper},
       "The helper is an older build than this app", false},
  };
  for (const auto& c : cases) {
    // Starting from both tints proves the flag is written either way, even when it already holds
    // the right value.
    for (const bool before : {false, true}) {
      RecordingEditor window;
      window.news_is_trouble = before;
      hosts_ui::window::show_editor_news(window, c.report);
      EXPECT_EQ(whats(window.log), (Writes{"news", "news_is_trouble"})) << c.news;
      EXPECT_EQ(window.news, c.news);
      EXPECT_EQ(window.news_is_trouble, c.trouble) << c.news;
    }
  }
}

// With no report the text is emptied but the flag is not touched, so it is still true from the
// refusal before.
TEST(EditorHelpers, NoReportClearsTheNewsAndKeepsItsTint) {
  RecordingEditor window;
  hosts_ui::window::show_editor_news(window, Report{"Not written", {}, ReportKind::Refused});
  window.forget();
  hosts_ui::window::show_editor_news(window, std::nullopt);
  EXPECT_EQ(whats(window.log), (Writes{"news"}));
  EXPECT_EQ(window.news, "");
  EXPECT_TRUE(window.news_is_trouble);
}

TEST(EditorHelpers, DressingSetsOnlyThePalettesFlag) {
  RecordingEditor window;
  hosts_ui::window::dress_editor(window, true);
  EXPECT_TRUE(window.dark);
  hosts_ui::window::dress_editor(window, false);
  EXPECT_FALSE(window.dark);
  EXPECT_EQ(whats(window.log), (Writes{"dark", "dark"}));
}

}  // namespace
