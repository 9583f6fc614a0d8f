/*
 * Checks the functions that write a panel, a report or the look into a window, using a recording
 * window that logs each write as a property name and its printed value. Filling writes rows,
 * summary and least height; quick_access makes a window, fills it the same way and then writes its
 * starting state. Most tests compare whole logs, so an extra, missing or reordered write fails.
 * The last one covers how line breaks inside text are drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hosts_ui/panel_window.hpp"
#include "hosts_ui_testing/recording_panel.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_ui::panel::Panel;
using hosts_ui::report::Complaint;
using hosts_ui::report::Report;
using hosts_ui::report::ReportKind;
using hosts_ui::window::PanelStart;
using hosts_ui::window::PlatformError;
using hosts_ui_testing::Call;
using hosts_ui_testing::Log;
using hosts_ui_testing::RecordingPanel;
using hosts_ui_testing::written;

// One set with one real line and one blank one, which makes two rows: the set and its line. The
// quotes in the text show that the log escapes them.
Panel two_rows() {
  const std::vector<BlockSet> sets{
      {"Work", {BlockLine::enabled("127.0.0.1 \"a\".test"), BlockLine::disabled("")}}};
  return Panel::of(sets);
}

// What a fill of two_rows logs, in order. The height is 82 plus 30 for each of the two rows, 142.
const Log filled_with_two_rows{
    {"rows", R"([PanelRow { text: "Work", detail: "1 of 1", kind: 0, on: true }, )"
             R"(PanelRow { text: "127.0.0.1 \"a\".test", detail: "", kind: 1, on: true }])"},
    {"summary", R"("1 sets, 1 in force")"},
    {"window_min_height", "142"},
};

TEST(QuickAccess, FillsThePanelThenSetsItsStartInOrder) {
  auto panel = std::make_shared<RecordingPanel>();

  const auto made = hosts_ui::window::quick_access(hosts_ui_testing::making(panel), two_rows(), PanelStart{});

  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->get(), panel.get());
  // The start values come after the fill. A report kind of -1 stands for no report, so a new panel
  // begins with its report box hidden.
  Log expected = filled_with_two_rows;
  expected.insert(expected.end(), {{"report_kind", "-1"},
                                   {"window_width", "320"},
                                   {"pinned", "false"},
                                   {"pin_available", "true"},
                                   {"notice", R"("")"}});
  EXPECT_EQ(panel->log, expected) << written(panel->log);
  // Making the panel does not show it; that is left to the caller.
  EXPECT_FALSE(panel->shown);
}

TEST(QuickAccess, ANoticeTakesThePinAway) {
  auto panel = std::make_shared<RecordingPanel>();
  // Asks for a pinned panel and gives a notice: pinned is still passed on as true, but
  // pin_available turns false because the notice is not empty.
  const PanelStart start{.notice = "The sets file was refused\nline 3", .pinned = true};

  ASSERT_TRUE(hosts_ui::window::quick_access(hosts_ui_testing::making(panel), Panel::of({}), start));

  const Log expected{{"rows", "[]"},
                     {"summary", R"("0 sets, 0 in force")"},
                     {"window_min_height", "82"},
                     {"report_kind", "-1"},
                     {"window_width", "320"},
                     {"pinned", "true"},
                     {"pin_available", "false"},
                     // The notice stays on its one line: its line break shows as a mark.
                     {"notice", "\"The sets file was refused\u21b5line 3\""}};
  EXPECT_EQ(panel->log, expected) << written(panel->log);
}

TEST(QuickAccess, PassesTheToolkitsErrorOn) {
  const auto made = hosts_ui::window::quick_access(hosts_ui_testing::failing(PlatformError{"no display"}),
                                                   two_rows(), PanelStart{});
  ASSERT_FALSE(made.has_value());
  // The error must come back equal to the one the maker gave, with nothing added to its text.
  EXPECT_EQ(made.error(), PlatformError{"no display"});
}

TEST(Fill, ReplacesRowsSummaryAndLeastHeightOnly) {
  RecordingPanel panel;
  hosts_ui::window::fill(panel, two_rows());
  EXPECT_EQ(panel.log, filled_with_two_rows) << written(panel.log);
  EXPECT_EQ(panel.get_window_min_height(), 142.0f);
}

// Each row adds 30 to a base of 82 until the total would pass 520: 14 rows give 502, while 15
// would give 532 and are held at 520.
TEST(Fill, LeastHeightGrowsByARowUntilItsCap) {
  const std::pair<std::size_t, float> heights[] = {{0, 82},   {1, 112},  {14, 502},
                                                   {15, 520}, {16, 520}, {30000, 520}};
  for (const auto& [rows, height] : heights) {
    EXPECT_EQ(hosts_ui::window::panel_min_height(rows), height) << rows << " rows";
  }
  // The same figure reaches the window through fill.
  std::vector<BlockLine> lines(14, BlockLine::enabled("127.0.0.1 a.test"));
  // Fourteen lines and the set's own row make 15 rows, the first count that reaches the cap.
  RecordingPanel panel;
  hosts_ui::window::fill(panel, Panel::of(std::vector<BlockSet>{{"Many", lines}}));
  // The height is the last thing fill writes, so back() finds it.
  EXPECT_EQ(panel.log.back(), (Call{"window_min_height", "520"}));
}

TEST(ShowReport, WritesKindHeadingAndOneLinePerComplaint) {
  RecordingPanel panel;
  const Report refused{"Not written",
                       {Complaint{"Work", "not an address", 0, 2}, Complaint{"", "whole set", 2, 0}},
                       ReportKind::Refused};

  // The first complaint is named after its set; the second has no name and index 2, so it reads
  // "set 3". Refused reaches the window as kind 2.
  hosts_ui::window::show_report(panel, refused);

  const Log expected{{"report_kind", "2"},
                     {"report_heading", R"("Not written")"},
                     {"report_lines", R"(["Work, line 2: not an address", "set 3, line 0: whole set"])"}};
  EXPECT_EQ(panel.log, expected) << written(panel.log);
}

// Only the kind changes, to -1. The old heading and lines stay in the window's properties, and
// nothing is written to clear them.
TEST(ShowReport, WithoutAReportOnlyHidesTheBox) {
  RecordingPanel panel;
  hosts_ui::window::show_report(panel,
                                Report{"Not written", {Complaint{"", "why", 0, 1}}, ReportKind::Refused});
  panel.forget();

  hosts_ui::window::show_report(panel, std::nullopt);

  EXPECT_EQ(panel.log, (Log{{"report_kind", "-1"}})) << written(panel.log);
  EXPECT_EQ(panel.report_heading, "Not written");
  EXPECT_EQ(panel.report_lines, std::vector<std::string>{"set 1, line 1: why"});
}

TEST(DressPanel, WritesThePanelsOwnFlag) {
  RecordingPanel panel;
  hosts_ui::window::dress_panel(panel, true);
  hosts_ui::window::dress_panel(panel, false);
  EXPECT_EQ(panel.log, (Log{{"dark", "true"}, {"dark", "false"}})) << written(panel.log);
}

}  // namespace

namespace {

// A carriage return followed by a line feed is one break and gives one mark, while two line feeds
// give two. U+2027 and U+0084 come right before real breaks and must pass unchanged. The euro sign
// and the no-break space share their first UTF-8 byte with U+2028 and U+0085, so matching on that
// byte alone would damage them.
TEST(PanelWindow, ALineBreakInANameOrALineIsDrawnAsAMark) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"two\nlines", "two\u21b5lines"},
      {"dos\r\nline", "dos\u21b5line"},
      {"old\rmac", "old\u21b5mac"},
      {"\n\n", "\u21b5\u21b5"},
      {"a\u2028b\u2029c\u0085d", "a\u21b5b\u21b5c\u21b5d"},
      {"\u05e9\u05dc\u05d5\u05dd", "\u05e9\u05dc\u05d5\u05dd"},
      {"vertical\vtab, form\ffeed", "vertical\u21b5tab, form\u21b5feed"},
      {"\u00a0\u20ac\u2027\u0084", "\u00a0\u20ac\u2027\u0084"},
      {"end\r", "end\u21b5"},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts_ui::window::on_one_line(c.text), c.shown) << c.text;

  const std::vector<BlockSet> sets{
      {"Two\nlines", {BlockLine::enabled("127.0.0.1 a.test\n127.0.0.2 b.test")}}};
  RecordingPanel panel;
  hosts_ui::window::fill(panel, Panel::of(sets));
  // A stored line containing a break is still one entry: the set and the line give two rows, not
  // three.
  ASSERT_EQ(panel.rows.size(), 2u);
  EXPECT_EQ(panel.rows[0].text, "Two\u21b5lines");
  EXPECT_EQ(panel.rows[1].text, "127.0.0.1 a.test\u21b5127.0.0.2 b.test");

  hosts_ui::window::show_report(
      panel, Report{"Not\nwritten", {Complaint{"Two\nlines", "bad\nline", 0, 1}}, ReportKind::Refused});
  EXPECT_EQ(panel.report_heading, "Not\nwritten") << "the heading's own line ends stay";
  // One complaint stays one line, even with breaks in both its set name and its reason; the
  // heading above is the part allowed to keep its own.
  ASSERT_EQ(panel.report_lines.size(), 1u);
  EXPECT_EQ(panel.report_lines[0].find('\n'), std::string::npos) << panel.report_lines[0];
}

}  // namespace
