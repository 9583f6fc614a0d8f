/*
 * Pins down the view the editor derives from a configuration: the list of sets, the lines of the
 * chosen one with the trouble each has, and the sentences for conflicts. `EditorView::of` judges a
 * whole set at once, while `trouble_with` and `conflicts_in` answer the same questions separately,
 * and much of the testing is that both routes agree. Switched-on lines make conflicts; a
 * switched-off line is judged as if it alone were turned on. Undo notes and refusals are checked
 * as layers that leave the rest of a view alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_ui/editor.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
using hosts_ui::editor::EditorEntry;
using hosts_ui::editor::EditorSet;
using hosts_ui::editor::EditorView;

// Expected only for lines that are on; a blank line that is off has no trouble.
const std::string blank_on = "switched on with nothing in it — this writes a blank line";
// Expected whether the line is on or off, unlike the blank-line trouble above.
const std::string no_name = "the entry has no host name, so it maps nothing";

// The host has to be given in the spelling of its first writer in the configuration, which may
// differ in case from the line being judged.
std::string collision(const std::string& host) {
  return host + " is mapped to another address elsewhere; applying both is refused";
}

BlockLine on(std::string text) {
  return BlockLine::enabled(std::move(text));
}
BlockLine off(std::string text) {
  return BlockLine::disabled(std::move(text));
}

// The first number of a summary counts lines that are switched on, whatever they hold: the blank
// line in "web" makes it "1 of 2", and the comment in "db" makes it "2 of 3".
TEST(EditorView, ListsEverySetAndShowsOnlyAChosenOneThatExists) {
  const Configuration configuration = Configuration::of({
      ConfiguredSet{"web", {on(""), off("10.0.0.1 web.test")}, 4},
      ConfiguredSet{"", {}, 9},
      ConfiguredSet{"db", {on("10.0.0.5 db.test"), on("# note"), off("")}, 12},
  });

  const auto chosen = EditorView::of(configuration, 12);
  EXPECT_EQ(chosen.chosen, std::optional<std::uint64_t>(12));
  // The name comes before the summary here, the reverse of the `EditorSetRow` order. Both are
  // strings, so swapping them would still compile.
  EXPECT_EQ(chosen.sets, (std::vector<EditorSet>{
                             {"web", "1 of 2", 4, false},
                             {"", "0 of 0", 9, false},
                             {"db", "2 of 3", 12, true},
                         }));
  EXPECT_EQ(chosen.chosen_name, "db");
  EXPECT_EQ(chosen.entries, (std::vector<EditorEntry>{
                                {"10.0.0.5 db.test", "", true},
                                {"# note", "", true},
                                {"", "", false},
                            }));
  EXPECT_TRUE(chosen.refusal.empty());
  EXPECT_TRUE(chosen.undo_note.empty());

  // Id 5 belongs to no set, and the second value is no choice at all. Both must give the same
  // view: no chosen id, not even the 5 that was asked for, and no lines, but still the full list
  // of sets.
  for (const std::optional<std::uint64_t> gone :
       {std::optional<std::uint64_t>(5), std::optional<std::uint64_t>()}) {
    const auto view = EditorView::of(configuration, gone);
    EXPECT_FALSE(view.chosen.has_value());
    EXPECT_TRUE(view.chosen_name.empty());
    EXPECT_TRUE(view.entries.empty());
    // Stops the test on a wrong count, since the loop below would pass without checking anything
    // if the list were empty.
    ASSERT_EQ(view.sets.size(), 3u);
    for (const auto& set : view.sets) EXPECT_FALSE(set.chosen) << set.name;
  }
}

// Set 1 "front" holds every kind of line; set 2 "back" switches on lines that
// the off lines of "front" would collide with.
Configuration troubled() {
  // The trailing numbers are positions from 0, the form `trouble_with` takes. Position 2 is a tab
  // and position 3 a no-break space in UTF-8 followed by a space; both must count as blank, or
  // they would be reported as having no host name. Positions 7 and 8 share an address but not a
  // host, and only a.test is also written in "back". Every line of "back" differs from "front" in
  // letter case, so hosts have to be compared without regard to it.
  return Configuration::of({
      ConfiguredSet{"front",
                    {
                        on(""),                          // 0
                        off(""),                         // 1
                        on("\t"),                        // 2
                        off("\xc2\xa0 "),                // 3
                        off("127.0.0.1"),                // 4
                        on("127.0.0.1"),                 // 5
                        off("# only a comment"),         // 6
                        off("10.0.0.1 a.test"),          // 7
                        off("10.0.0.1 quiet.test"),      // 8
                        on("10.0.0.3 b.test"),           // 9
                        on("10.0.0.9 fine.test"),        // 10
                        off("10.0.0.7 c.test # later"),  // 11
                    },
                    1},
      ConfiguredSet{"back", {on("10.0.0.2 A.TEST"), on("10.0.0.4 B.Test"), off("10.0.0.8 C.TEST")}, 2},
  });
}

TEST(EditorView, EachLineShowsTheFirstTroubleThatApplies) {
  const Configuration configuration = troubled();
  const std::vector<std::string> expected = {
      blank_on,
      "",
      blank_on,
      "",
      no_name,
      no_name,
      "",
      collision("a.test"),  // judged as if on; the name as first written
      "",
      collision("b.test"),
      "",
      "",  // c.test is claimed only by lines that are off
  };

  const auto view = EditorView::of(configuration, 1);
  // The sizes must match before the loop indexes both vectors with the same position.
  ASSERT_EQ(view.entries.size(), expected.size());
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const auto& line = configuration.sets[0].lines[p];
    EXPECT_EQ(view.entries[p].trouble, expected[p]) << "line " << p;
    // The single-line function takes the set's id, here 1, while the line itself was fetched by
    // the set's index, 0.
    EXPECT_EQ(hosts_ui::editor::trouble_with(configuration, 1, p, line), expected[p]) << "line " << p;
  }

  // The other way round: the first writer is now the line that is on.
  const auto back = EditorView::of(configuration, 2);
  ASSERT_EQ(back.entries.size(), 3u);
  EXPECT_EQ(back.entries[0].trouble, "");  // front's a.test is off
  // This line wrote B.Test, yet the trouble says b.test, as "front" comes first in the
  // configuration.
  EXPECT_EQ(back.entries[1].trouble, collision("b.test"));
  EXPECT_EQ(back.entries[2].trouble, "");

  // Only b.test is claimed by two switched-on lines.
  EXPECT_EQ(view.conflicts, (std::vector<std::string>{"b.test is claimed by front line 10 and back line 2"}));
}

// `collides_with` takes a set id and a position from 0. It reports a collision for the off line
// even though `conflicts_in` finds none, since only one of the two lines is really on.
TEST(EditorView, AnOffLineCollidesAsIfOnWithTheNameSpelledByTheFirstWriter) {
  const Configuration off_first = Configuration::of({
      ConfiguredSet{"one", {off("10.0.0.1 a.test")}, 1},
      ConfiguredSet{"two", {on("10.0.0.2 A.TEST")}, 2},
  });
  const auto found = hosts_ui::editor::collides_with(off_first, 1, 0);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->host, "a.test");
  EXPECT_TRUE(hosts_ui::editor::conflicts_in(off_first).empty());

  // The same two sets in the opposite order. The off line now comes second, so the name is spelled
  // A.TEST although the line itself says a.test.
  const Configuration on_first = Configuration::of({
      ConfiguredSet{"two", {on("10.0.0.2 A.TEST")}, 2},
      ConfiguredSet{"one", {off("10.0.0.1 a.test")}, 1},
  });
  EXPECT_EQ(EditorView::of(on_first, 1).entries.at(0).trouble, collision("A.TEST"));

  // Neither a set that does not exist nor a line past the end collides.
  EXPECT_FALSE(hosts_ui::editor::collides_with(off_first, 3, 0).has_value());
  // Position 1 is just past the set's single line, so the answer is empty rather than an
  // out-of-range access.
  EXPECT_FALSE(hosts_ui::editor::collides_with(off_first, 1, 1).has_value());
}

// Many lines, one chosen set: each off line must read as the detection of
// the whole configuration with that one line switched on would have it.
TEST(EditorView, OffLinesCollideAsTheWholeConfigurationWouldWithThemOn) {
  std::vector<ConfiguredSet> sharing;
  // Six sets claim the host with the same address, so they agree and there is no conflict until a
  // different address joins them.
  for (std::uint64_t id = 1; id <= 6; ++id) sharing.push_back({"s", {on("10.0.0.1 shared.test")}, id});
  sharing.push_back(
      {"mine", {off("10.0.0.2 Shared.Test"), off("10.0.0.1 SHARED.test"), off("10.0.0.3 lone.test")}, 7});
  // When a line collides on several hosts, the one written earliest in the configuration is
  // reported: y.test and Z.test both collide in the third case, but z.test stands in the set
  // above. IPv4 and IPv6 claims are compared apart, so ::2 disagrees with ::1 and not with
  // 10.0.0.1. Spelling ignores that split: in the last case two IPv6 lines are reported as M.test,
  // the form used by an IPv4 line. A line that agrees with one claim is still flagged if another
  // claim disagrees, as with d.test.
  const struct {
    const char* what;
    Configuration configuration;
    std::uint64_t chosen;
    std::vector<std::string> troubles;
  } cases[] = {
      {"many sets sharing a host", Configuration::of(sharing), 7, {collision("shared.test"), "", ""}},
      {"hosts first written by the off line come in its order, spelled as there",
       Configuration::of({
           ConfiguredSet{"mine", {off("10.0.0.1 B.test a.test")}, 1},
           ConfiguredSet{"later", {on("10.0.0.2 a.test b.test")}, 2},
       }),
       1,
       {collision("B.test")}},
      {"a host written above the line comes before the line's own first name",
       Configuration::of({
           ConfiguredSet{"above", {on("10.0.0.5 z.test")}, 1},
           ConfiguredSet{"mine", {on("# x"), off("10.0.0.1 y.test Z.test")}, 2},
           ConfiguredSet{"below", {on("10.0.0.2 y.test")}, 3},
       }),
       2,
       {"", collision("z.test")}},
      {"only the claims of the line's own address family count",
       Configuration::of({
           ConfiguredSet{"both", {on("10.0.0.1 v.test"), on("::1 V.test")}, 1},
           ConfiguredSet{"mine", {off("::2 v.test"), off("10.0.0.1 v.test"), off("::1 v.test")}, 2},
       }),
       2,
       {collision("v.test"), "", ""}},
      {"an agreeing line joins claims that already disagree",
       Configuration::of({
           ConfiguredSet{"mine", {off("10.0.0.1 d.test"), on("10.0.0.1 D.test")}, 1},
           ConfiguredSet{"other", {on("10.0.0.2 d.test")}, 2},
       }),
       1,
       {collision("d.test"), collision("D.test")}},
      {"a host first written by a line of the other family",
       Configuration::of({
           ConfiguredSet{"a", {on("10.0.0.1 M.test")}, 1},
           ConfiguredSet{"b", {on("::1 m.test")}, 2},
           ConfiguredSet{"c", {on("::2 m.TEST"), off("::1 M.TEST")}, 3},
       }),
       3,
       {collision("M.test"), collision("M.test")}},
  };
  for (const auto& c : cases) {
    // The sentences, from the same index, are those of the whole detection.
    EXPECT_EQ(EditorView::of(c.configuration, c.chosen).conflicts,
              hosts_ui::editor::conflicts_in(c.configuration))
        << c.what;
    std::vector<std::string> troubles;
    // The range is a member of a temporary view, and binding to it keeps the whole view alive for
    // the loop. Reading the entries through a function that returned a reference would not.
    for (const auto& entry : EditorView::of(c.configuration, c.chosen).entries)
      troubles.push_back(entry.trouble);
    EXPECT_EQ(troubles, c.troubles) << c.what;
    // And every set's lines agree with the line-by-line judgement.
    for (const auto& set : c.configuration.sets) {
      const auto view = EditorView::of(c.configuration, set.id);
      // Looked up by id, as the view itself does, so both sides of the comparison describe the
      // same set.
      const auto& lines = c.configuration.by_id(set.id)->lines;
      // A mismatch ends the whole test here, because the indexing below would otherwise run past
      // the shorter vector.
      ASSERT_EQ(view.entries.size(), lines.size()) << c.what;
      for (std::size_t p = 0; p < lines.size(); ++p) {
        EXPECT_EQ(view.entries[p].trouble,
                  hosts_ui::editor::trouble_with(c.configuration, set.id, p, lines[p]))
            << c.what << ", set " << set.id << ", line " << p;
      }
    }
  }
  // Two sets under one identifier, which no sets file that was read can
  // hold: the detection names parties by identifier, and the view still
  // says what it says line by line.
  const Configuration twice = Configuration::of({
      ConfiguredSet{"first", {off("10.0.0.1 q.test"), off("10.0.0.3 r.test")}, 5},
      ConfiguredSet{"second", {on("10.0.0.1 r.test")}, 5},
      ConfiguredSet{"third", {on("10.0.0.2 r.test")}, 6},
  });
  // Looking up id 5 must find the first of the two sets: it has two lines and "second" has one, so
  // the size check tells them apart. The r.test line disagrees both with a set that shares its id
  // and with one that does not. Only agreement between the two routes is checked, not a particular
  // wording.
  const auto& lines = twice.sets[0].lines;
  const auto view = EditorView::of(twice, 5);
  ASSERT_EQ(view.entries.size(), lines.size());
  for (std::size_t p = 0; p < lines.size(); ++p)
    EXPECT_EQ(view.entries[p].trouble, hosts_ui::editor::trouble_with(twice, 5, p, lines[p])) << "line " << p;
}

// A party is a set and a line, both counted from 1, and a set without a name goes by its position:
// the one with id 3 is "set 2". Parties keep configuration order, and only neighbours with
// identical words are merged, so a.test and A.TEST on one line count once, while two sets called
// "dup" with another between them are both named. Sentences follow the order in which hosts are
// first written, which puts late.test before early.test.
TEST(EditorView, ConflictSentencesNameEachPartyBySetAndLine) {
  const struct {
    const char* what;
    Configuration configuration;
    std::vector<std::string> sentences;
  } cases[] = {
      {"unnamed sets by their position",
       Configuration::of({
           ConfiguredSet{"named", {off("# x"), on("10.0.0.1 x.test")}, 7},
           ConfiguredSet{"", {on("10.0.0.2 X.test")}, 3},
       }),
       {"x.test is claimed by named line 2 and set 2 line 1"}},
      {"one line reported twice in a row is named once",
       Configuration::of({
           ConfiguredSet{"one", {on("10.0.0.1 a.test A.TEST")}, 1},
           ConfiguredSet{"two", {on("10.0.0.2 a.test")}, 2},
       }),
       {"a.test is claimed by one line 1 and two line 1"}},
      {"the same words with another party between are named twice",
       Configuration::of({
           ConfiguredSet{"dup", {on("10.0.0.1 a.test")}, 1},
           ConfiguredSet{"other", {on("10.0.0.2 a.test")}, 2},
           ConfiguredSet{"dup", {on("10.0.0.1 a.test")}, 3},
       }),
       {"a.test is claimed by dup line 1 and other line 1 and dup line 1"}},
      {"one sentence per host, in the detection's order",
       Configuration::of({
           ConfiguredSet{"a", {on("10.0.0.1 late.test early.test")}, 1},
           ConfiguredSet{"b", {on("10.0.0.2 early.test late.test")}, 2},
       }),
       {"late.test is claimed by a line 1 and b line 1", "early.test is claimed by a line 1 and b line 1"}},
      {"agreeing lines and switched-off lines claim nothing",
       Configuration::of({
           ConfiguredSet{"a", {on("10.0.0.1 same.test"), off("10.0.0.9 same.test")}, 1},
           ConfiguredSet{"b", {on("10.0.0.1 same.test")}, 2},
       }),
       {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hosts_ui::editor::conflicts_in(c.configuration), c.sentences) << c.what;
    // Conflicts belong to the whole configuration, so they must be the same when no set is chosen.
    EXPECT_EQ(EditorView::of(c.configuration, std::nullopt).conflicts, c.sentences) << c.what;
  }
}

// No value and an empty value differ: the first means nothing was removed, the second that a set
// without a name was. The name with quotes and braces must come through unaltered, which would
// fail if it were ever used as a format string itself.
TEST(EditorView, TheUndoNoteHasThreeWordings) {
  const Configuration configuration = Configuration::of({ConfiguredSet{"kept", {}, 1}});
  const struct {
    std::optional<std::string> name;
    std::string note;
  } cases[] = {
      {std::nullopt, ""},
      {"", "The unnamed set you removed comes back only while this window is open."},
      {"Staging", "“Staging” comes back only while this window is open. Close it and it is gone."},
      {"say \"hi\" {}",
       "“say \"hi\" {}” comes back only while this window is open. Close it and it is gone."},
  };
  for (const auto& c : cases) {
    const auto view = EditorView::with_undo(EditorView::of(configuration, 1), c.name);
    EXPECT_EQ(view.undo_note, c.note) << c.name.value_or("(none)");
    // Nothing else of the view changes.
    auto without = view;
    // With the note cleared, the copy must equal the view it was built from, so `with_undo` may
    // not touch any other field.
    without.undo_note.clear();
    EXPECT_EQ(without, EditorView::of(configuration, 1));
  }
  // An earlier note goes when no set is kept any more.
  EXPECT_EQ(EditorView::with_undo(EditorView::with_undo(EditorView{}, "x"), std::nullopt).undo_note, "");
}

// Only an exactly empty name is replaced. Three spaces are kept as they are, and a set really
// called "Unnamed set" looks the same as one without a name, so the label cannot be used to tell
// them apart.
TEST(EditorView, ASetWithoutANameIsShownAsUnnamed) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {{"web", "web"}, {"", "Unnamed set"}, {"   ", "   "}, {"Unnamed set", "Unnamed set"}};
  for (const auto& c : cases) EXPECT_EQ(hosts_ui::editor::set_label(c.name), c.shown) << c.name;
}

// Apart from the reason, a refused view equals a default one: no sets, no chosen id, no conflicts
// and no undo note. The message is carried over word for word.
TEST(EditorView, ARefusedFileShowsNothingButTheReason) {
  const auto view = EditorView::refused("not a sets file: /home/x/sets");
  EXPECT_EQ(view.refusal, "not a sets file: /home/x/sets");
  auto rest = view;
  rest.refusal.clear();
  EXPECT_EQ(rest, EditorView{});
}

}  // namespace
