// The checks against small pictures painted the way each window lays itself
// out: a picture that shows what it must passes, and each thing a window
// could get wrong is found and said.

#include "window_check/checks.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <functional>
#include <string>
#include <vector>

#include "hosts_ui/ink.hpp"

namespace window_check {
namespace {

// The windows stand off the picture's corner, so a check that left out the window's x and y would
// sample the wrong pixels. These sizes and the lengths painted below are literals: they must agree
// with the geometry the checks use when a test passes none.
constexpr Rect kPanel{30, 20, 320, 232};
constexpr Rect kEditor{10, 10, 700, 460};
constexpr Rect kSettings{5, 5, 660, 438};

// The light palette, matching the false that the tests pass for dark. The alpha is kept, so the
// painter blends a translucent colour over what lies beneath, as the checks compute it. An unknown
// name throws at value().
QColor ink(const char* name) {
  const auto colour = hosts_ui::ink::colour(name, false).value();
  return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

// A picture of the screen, black, with one window painted by `paint` in the
// window's own coordinates.
QImage screen_with(Rect window, const std::function<void(QPainter&)>& paint) {
  QImage shot(800, 600, QImage::Format_RGB32);
  shot.fill(Qt::black);
  QPainter painter(&shot);
  painter.translate(window.x, window.y);
  paint(painter);
  return shot;
}

// The panel: header, optional report box, rows, footer.
struct PanelPicture {
  std::vector<Row> rows;
  int report = 0;  // the report box's height, 0 for none
  // When false, the report's tint is still painted but not its left strip, by which check_panel
  // measures the report's height.
  bool strip = true;
};

QImage panel_picture(const PanelPicture& picture) {
  return screen_with(kPanel, [&](QPainter& paint) {
    const int w = kPanel.width;
    paint.fillRect(0, 0, w, kPanel.height, ink("window_background"));
    paint.fillRect(0, 0, w, 34, ink("surface"));
    if (picture.report > 0) {
      paint.fillRect(0, 34, w, picture.report, ink("window_background"));
      paint.fillRect(0, 34, w, picture.report, ink("success_tint"));
      if (picture.strip) paint.fillRect(0, 34, 3, picture.report, ink("success_strong"));
    }
    const int list_top = 34 + picture.report + 1;
    paint.fillRect(0, list_top - 1, w, 1, ink("separator"));
    // The footer's 34 pixels and the line above it: the list ends at 232 - 35 = 197.
    const int list_bottom = kPanel.height - 35;
    for (std::size_t index = 0; index < picture.rows.size(); ++index) {
      const int top = list_top + 4 + 30 * static_cast<int>(index);
      // A row that starts above the list's bottom is still painted and the clip cuts it off. With
      // a report of 27 the fifth row starts at 62 + 4 + 120 = 186 and shows 11 of its 30 pixels.
      if (top >= list_bottom) break;
      const Row row = picture.rows[index];
      paint.save();
      paint.setClipRect(0, 0, w, list_bottom);
      // A set that is off paints nothing, because both its background and the place of its dot
      // show the window's background.
      if (row == Row::SetOn) paint.fillRect(w - 24, top + 11, 8, 8, ink("success"));
      if (row == Row::LineOn || row == Row::LineOff) {
        paint.fillRect(0, top, w, 30, ink("surface"));
        paint.fillRect(w - 46, top + 5, 34, 20, row == Row::LineOn ? ink("success") : ink("fill"));
        // The knob covers one end of the track. It leaves w - 46 to w - 31 free when on and w - 28
        // to w - 13 when off, and the check samples that free side.
        paint.fillRect(row == Row::LineOn ? w - 30 : w - 44, top + 7, 16, 16, ink("white"));
      }
      paint.restore();
    }
    paint.fillRect(0, list_bottom, w, 1, ink("separator"));
    paint.fillRect(0, kPanel.height - 34, w, 34, ink("surface"));
  });
}

const std::vector<Row> kSampleRows{Row::SetOn, Row::LineOn, Row::LineOff, Row::SetOff, Row::LineOff};

TEST(PanelShot, ThePanelThatShowsItsRowsAndReportPasses) {
  for (const int report : {0, 27}) {
    const auto seen =
        check_panel(panel_picture({kSampleRows, report}), kPanel, false, kSampleRows, report > 0);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(seen.faults.empty()) << "report " << report << ": " << seen.faults.front();
    EXPECT_EQ(seen.report_height, report);
    ASSERT_EQ(seen.row_middles.size(), 5u);
    // Middles are in the screenshot's coordinates, hence the window's y: 20 + 34 + 0 + 1 + 4 + 15
    // = 74 without a report and 101 with one. Row 2 lies two rows of 30 further down.
    EXPECT_EQ(seen.row_middles[0], kPanel.y + 34 + report + 1 + 4 + 15);
    EXPECT_EQ(seen.row_middles[2], kPanel.y + 34 + report + 1 + 4 + 60 + 15);
  }
}

TEST(PanelShot, ARowUnderTheListsEdgeIsNotInSightAndNotChecked) {
  // A report of 27 leaves room for four whole rows of the five.
  const std::vector<Row> wrong_last{Row::SetOn, Row::LineOn, Row::LineOff, Row::SetOff, Row::LineOn};
  // The fifth row is painted off but wanted on. It would end at 216, past the list's bottom at
  // 197, so the check reports it as hidden and never samples its switch. The fourth ends at 186
  // and is still checked.
  const auto seen = check_panel(panel_picture({kSampleRows, 27}), kPanel, false, wrong_last, true);
  EXPECT_TRUE(seen.faults.empty()) << seen.faults.front();
  EXPECT_TRUE(seen.row_middles[3].has_value());
  EXPECT_FALSE(seen.row_middles[4].has_value());
}

TEST(PanelShot, EachWrongLookIsFoundAndSaid) {
  struct Case {
    const char* what;
    PanelPicture picture;
    std::vector<Row> wanted;
    bool applied;
    std::string said;
  };
  // The row cases keep the picture right and change what is wanted of one row, which gives the
  // same mismatch as a wrongly painted row. The report cases change the report or whether one is
  // wanted.
  const std::vector<Case> cases{
      {"a line off where it must be on",
       {kSampleRows},
       {Row::SetOn, Row::LineOn, Row::LineOn, Row::SetOff, Row::LineOff},
       false,
       "row 2 (a line, on), its switch"},
      {"a line on where it must be off",
       {kSampleRows},
       {Row::SetOn, Row::LineOff, Row::LineOff, Row::SetOff, Row::LineOff},
       false,
       "row 1 (a line, off), its switch"},
      {"a set without its dot",
       {kSampleRows},
       {Row::SetOn, Row::LineOn, Row::LineOff, Row::SetOn, Row::LineOff},
       false,
       "row 3 (a set, on), its dot"},
      {"a line where a set belongs",
       {kSampleRows},
       {Row::SetOn, Row::SetOff, Row::LineOff, Row::SetOff, Row::LineOff},
       false,
       "row 1 (a set, off), its background"},
      {"no report where one belongs", {kSampleRows}, kSampleRows, true, "no applied report"},
      {"a report without its strip", {kSampleRows, 27, false}, kSampleRows, true, "no applied report"},
      {"a report where none belongs",
       {kSampleRows, 27},
       kSampleRows,
       false,
       "a report shows where none belongs"},
  };
  for (const auto& one : cases) {
    const auto seen = check_panel(panel_picture(one.picture), kPanel, false, one.wanted, one.applied);
    ASSERT_FALSE(seen.faults.empty()) << one.what;
    bool said = false;
    // One wrong thing can cause several faults, so the text may be in any of them. Without its
    // strip the report measures 0 high, and the list is then looked for 27 pixels too high.
    for (const auto& fault : seen.faults) said = said || fault.find(one.said) != std::string::npos;
    EXPECT_TRUE(said) << one.what << ": " << seen.faults.front();
  }
}

// The window would reach to 1020 by 732 in a picture of 800 by 600. The check returns before it
// samples anything, which leaves exactly one fault.
TEST(PanelShot, AWindowOutsideTheScreenshotIsAFault) {
  const auto seen =
      check_panel(panel_picture({kSampleRows}), {700, 500, 320, 232}, false, kSampleRows, false);
  ASSERT_EQ(seen.faults.size(), 1u);
  EXPECT_NE(seen.faults.front().find("does not lie within the screenshot"), std::string::npos);
}

// The editor: the set pane on the left with highlighted rows at these
// indexes, the chosen set's pane on the right.
QImage editor_picture(const std::vector<int>& highlighted) {
  return screen_with(kEditor, [&](QPainter& paint) {
    paint.fillRect(0, 0, kEditor.width, kEditor.height, ink("window_background"));
    paint.fillRect(0, 0, 250, kEditor.height, ink("surface"));
    paint.fillRect(10, 10, 30, 14, ink("text_secondary"));  // the heading "Sets"
    // Rows are 40 high with a gap of 2, so even neighbouring highlights stay separate runs for the
    // check. The first starts under the heading at 10 + 14 + 6 = 30. Row 1 starts at 72, which the
    // check turns back into (72 - 30 + 21) / 42 = 1.
    for (const int row : highlighted) paint.fillRect(10, 30 + 42 * row, 230, 40, ink("accent_tint"));
  });
}

TEST(EditorShot, TheChosenRowAloneIsHighlighted) {
  struct Case {
    std::vector<int> highlighted;
    int chosen;
    std::string said;  // empty for a pass
  };
  // Two highlights fail even when the chosen row is one of them, because the check counts the runs
  // before it compares the row.
  const std::vector<Case> cases{
      {{1}, 1, ""},
      {{0}, 0, ""},
      {{1}, 0, "row 1 is highlighted"},
      {{}, 1, "0 highlighted rows"},
      {{0, 2}, 2, "2 highlighted rows"},
  };
  for (const auto& one : cases) {
    const auto faults = check_editor(editor_picture(one.highlighted), kEditor, false, one.chosen);
    if (one.said.empty()) {
      EXPECT_TRUE(faults.empty()) << "chosen " << one.chosen << ": " << faults.front();
    } else {
      // A wrong count ends the check at once, and a wrong row of the right height adds nothing
      // else, so each failing case gives a single fault.
      ASSERT_EQ(faults.size(), 1u) << one.said;
      EXPECT_NE(faults.front().find(one.said), std::string::npos) << faults.front();
    }
  }
}

// The settings window: two columns, rules at these heights, headings at the
// top of each column and under each of the right column's rules.
struct SettingsPicture {
  std::vector<int> left_rules{200, 260};
  std::vector<int> right_rules{240};
  // When false, both headings of the right column are left out, the one at its top and the one
  // under its rule.
  bool right_headings = true;
};

QImage settings_picture(const SettingsPicture& picture) {
  return screen_with(kSettings, [&](QPainter& paint) {
    paint.fillRect(0, 0, kSettings.width, kSettings.height, ink("window_background"));
    // The line follows the padding of 16, the left column of 300 and another 16, so x is 332. The
    // right column starts at 332 + 1 + 16 = 349.
    paint.fillRect(332, 16, 1, kSettings.height - 32, ink("separator"));
    paint.fillRect(16, 16, 150, 12, ink("text_secondary"));
    for (const int y : picture.left_rules) paint.fillRect(16, y, 300, 1, ink("separator"));
    for (const int y : picture.right_rules) {
      // The rule must span the column up to the right padding, 349 + 295 = 644, since the check
      // samples both ends and the middle and wants the separator's colour at all three.
      paint.fillRect(349, y, kSettings.width - 365, 1, ink("separator"));
      // The heading must leave ink within the 32 pixels under its rule; this one covers 15 to 26
      // below it.
      if (picture.right_headings) paint.fillRect(349, y + 15, 150, 12, ink("text_secondary"));
    }
    if (picture.right_headings) paint.fillRect(349, 16, 150, 12, ink("text_secondary"));
  });
}

TEST(SettingsShot, ColumnsRulesAndHeadingsAreFound) {
  struct Case {
    const char* what;
    SettingsPicture picture;
    std::string said;  // empty for a pass
  };
  // Without a rule on the right, the check does not look for the last section's heading, so that
  // case fails on the count of rules alone.
  const std::vector<Case> cases{
      {"the whole window", {}, ""},
      {"a section short on the left", {{200}}, "the left column: 1 rules"},
      {"no removal section", {{200, 260}, {}}, "the right column: 0 rules"},
      {"the right column's headings missing", {{200, 260}, {240}, false}, "no heading"},
  };
  for (const auto& one : cases) {
    const auto faults = check_settings(settings_picture(one.picture), kSettings, false);
    if (one.said.empty()) {
      EXPECT_TRUE(faults.empty()) << one.what << ": " << faults.front();
    } else {
      ASSERT_FALSE(faults.empty()) << one.what;
      // Looking at the first fault is enough here: the check reports the counts of rules before
      // missing headings, and each failing case breaks only one of the two.
      EXPECT_NE(faults.front().find(one.said), std::string::npos) << one.what << ": " << faults.front();
    }
  }
}

}  // namespace
}  // namespace window_check
