/*
 * Checks how sets of lines become the flat list of panel rows and the summary text. Each set gives
 * a row of its own, followed by one row per line that is not blank. Named cases cover counting,
 * numbering and stored text, and two further tests settle which characters make a line blank.
 * Small builders make the expected rows, and the printers keep failure messages readable.
 */
#include "hosts_ui/panel.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hosts_ui::panel {
// GoogleTest finds this through the namespace of its argument, so it has to sit beside Row in
// hosts_ui::panel. PrintToString quotes and escapes the text, which makes tabs and odd bytes
// visible in a failure.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "Row { text: " << testing::PrintToString(row.text)
       << ", detail: " << testing::PrintToString(row.detail) << ", set: " << row.set
       << ", entry: " << row.entry << ", kind: " << int{row.kind} << ", on: " << row.on << " }";
}
}  // namespace hosts_ui::panel

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_ui::panel::Panel;
using hosts_ui::panel::Row;

// A set's row has kind 0 and its entry fixed at 0; the detail carries the count, such as "1 of 2".
Row set_row(std::string name, std::string detail, std::size_t set, bool on) {
  return {.text = std::move(name), .detail = std::move(detail), .set = set, .entry = 0, .kind = 0, .on = on};
}

// A line's row has kind 1 and no detail. Its entry is the line's position in the stored set, with
// blank lines counted.
Row entry_row(std::string text, std::size_t set, std::size_t entry, bool on) {
  return {.text = std::move(text), .detail = {}, .set = set, .entry = entry, .kind = 1, .on = on};
}

// The name also becomes the end of the test's name, so it must be unique and use only letters,
// digits and underscores.
struct Case {
  std::string name;
  std::vector<BlockSet> sets;
  std::vector<Row> rows;
  std::string summary;
};

// Prints just the name; without it GoogleTest would fall back to dumping the bytes of the
// parameter.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class PanelOf : public testing::TestWithParam<Case> {};

TEST_P(PanelOf, GivesTheRowsAndTheSummary) {
  const Case& c = GetParam();
  const Panel panel = Panel::of(c.sets);
  EXPECT_EQ(panel.rows, c.rows);
  EXPECT_EQ(panel.summary, c.summary);
}

// Blank lines give no row and are left out of the counts, even when switched on, but they still
// take up a position: with a blank line at 1, db.test keeps entry 2 while the detail reads "1 of
// 2". A set's row is on as soon as one of its lines is in force. The summary counts lines in force
// and not sets, so the twins with one and two such lines give "2 sets, 3 in force".
INSTANTIATE_TEST_SUITE_P(
    Sets, PanelOf,
    testing::Values(
        Case{"none", {}, {}, "0 sets, 0 in force"},
        Case{"empty_set", {{"Empty", {}}}, {set_row("Empty", "0 of 0", 0, false)}, "1 sets, 0 in force"},
        Case{"only_blank_lines",
             {{"Blank", {BlockLine::disabled(""), BlockLine::disabled("   "), BlockLine::enabled("\t ")}}},
             {set_row("Blank", "0 of 0", 0, false)},
             "1 sets, 0 in force"},
        Case{"entries_counted_past_a_blank_line",
             {{"Work",
               {BlockLine::enabled("127.0.0.1 api.test"), BlockLine::disabled(""),
                BlockLine::disabled("10.0.0.1 db.test")}}},
             {set_row("Work", "1 of 2", 0, true), entry_row("127.0.0.1 api.test", 0, 0, true),
              entry_row("10.0.0.1 db.test", 0, 2, false)},
             "1 sets, 1 in force"},
        Case{"one_in_force_keeps_the_plural",
             {{"One", {BlockLine::enabled("::1 one.test")}}},
             {set_row("One", "1 of 1", 0, true), entry_row("::1 one.test", 0, 0, true)},
             "1 sets, 1 in force"},
        Case{"text_kept_as_stored",
             {{"Spaced", {BlockLine::disabled("  127.0.0.1   a.test  # note ")}}},
             {set_row("Spaced", "0 of 1", 0, false), entry_row("  127.0.0.1   a.test  # note ", 0, 0, false)},
             "1 sets, 0 in force"},
        Case{"same_names_differ_by_position",
             {{"Twin", {BlockLine::enabled("127.0.0.1 a.test")}},
              {"Twin",
               {BlockLine::disabled(" "), BlockLine::enabled("127.0.0.2 b.test"),
                BlockLine::enabled("127.0.0.3 c.test")}}},
             {set_row("Twin", "1 of 1", 0, true), entry_row("127.0.0.1 a.test", 0, 0, true),
              set_row("Twin", "2 of 2", 1, true), entry_row("127.0.0.2 b.test", 1, 1, true),
              entry_row("127.0.0.3 c.test", 1, 2, true)},
             "2 sets, 3 in force"}),
    [](const auto& info) { return info.param.name; });

// Every character Unicode counts as white space, as UTF-8.
const std::vector<std::string> white_space = {" ",
                                              "\t",
                                              "\n",
                                              "\v",
                                              "\f",
                                              "\r",
                                              "\xC2\x85",
                                              "\xC2\xA0",
                                              "\xE1\x9A\x80",
                                              "\xE2\x80\x80",
                                              "\xE2\x80\x81",
                                              "\xE2\x80\x82",
                                              "\xE2\x80\x83",
                                              "\xE2\x80\x84",
                                              "\xE2\x80\x85",
                                              "\xE2\x80\x86",
                                              "\xE2\x80\x87",
                                              "\xE2\x80\x88",
                                              "\xE2\x80\x89",
                                              "\xE2\x80\x8A",
                                              "\xE2\x80\xA8",
                                              "\xE2\x80\xA9",
                                              "\xE2\x80\xAF",
                                              "\xE2\x81\x9F",
                                              "\xE3\x80\x80"};

// Both lines are switched on, so one wrongly taken for text would show up as a row, in the detail
// and in the summary. The doubled form makes sure that blankness is judged over the whole line and
// not from its first character.
TEST(PanelOf, TakesEveryUnicodeWhiteSpaceAsBlank) {
  for (const std::string& space : white_space) {
    // Switched on, alone and doubled with an ordinary space.
    const std::vector<BlockSet> sets{
        {"S", {BlockLine::enabled(space), BlockLine::enabled(space + " " + space)}}};
    const Panel panel = Panel::of(sets);
    EXPECT_EQ(panel.rows, std::vector<Row>{set_row("S", "0 of 0", 0, false)})
        << testing::PrintToString(space);
    EXPECT_EQ(panel.summary, "1 sets, 0 in force") << testing::PrintToString(space);
  }
}

TEST(PanelOf, KeepsLinesOfInvisibleCharactersThatAreNotWhiteSpace) {
  // Zero-width space, the Mongolian vowel separator and a byte-order mark
  // are not white space: each line is an entry of its own.
  for (const std::string text : {"\xE2\x80\x8B", "\xE1\xA0\x8E", "\xEF\xBB\xBF"}) {
    // The line looks empty but is in force, so hiding it would leave an active line out of the
    // panel. It counts as "1 of 1", and its bytes come back unchanged.
    const std::vector<BlockSet> sets{{"S", {BlockLine::enabled(text)}}};
    EXPECT_EQ(Panel::of(sets).rows,
              (std::vector<Row>{set_row("S", "1 of 1", 0, true), entry_row(text, 0, 0, true)}))
        << testing::PrintToString(text);
  }
}

}  // namespace
