// Where every element of the panel lies, at the width the shell gives it and
// at a width the person has widened it to.
#include <QFont>
#include <QFontInfo>

#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Each TEST_P runs once per width in the instantiation below. The sizes are doubles, to compare
// directly with QRectF values.
class PanelLayout : public PanelTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    start(sample_rows());
    // start() opens the panel at 320, so only another width needs a resize. It must follow
    // start(), since set_size does nothing before there is a native window.
    if (GetParam() != 320) {
      panel->window().set_size(GetParam(), window->height());
      render();
    }
    width = GetParam();
    height = window->height();
  }
  double width = 0;
  double height = 0;
};

TEST_P(PanelLayout, HeaderListAndFooterStackFromTopToBottom) {
  ASSERT_EQ(window->width(), width);
  // Six rows give 262: 34 for the header, 1 for each separator, 192 for the list and 34 for the
  // footer. The list's 192 equals its content height, 30 * 6 + 12, so nothing needs to scroll.
  ASSERT_EQ(height, 30 * 6 + 82);
  EXPECT_EQ(rect_of(item("header")), QRectF(0, 0, width, 34));
  EXPECT_EQ(rect_of(item("drag_area")), QRectF(0, 0, width, 34));
  EXPECT_EQ(rect_of(item("separator_top")), QRectF(0, 34, width, 1));
  EXPECT_EQ(rect_of(item("list")), QRectF(0, 35, width, height - 70));
  EXPECT_EQ(rect_of(item("separator_bottom")), QRectF(0, height - 35, width, 1));
  EXPECT_EQ(rect_of(item("footer")), QRectF(0, height - 34, width, 34));
  EXPECT_EQ(item("list")->property("contentHeight").toDouble(), 30 * 6 + 12);
}

TEST_P(PanelLayout, SummaryAtTheLeftAndKeepOpenFourFromTheRightEdge) {
  const QRectF summary = rect_of(item("summary"));
  EXPECT_EQ(summary.x(), 14);
  EXPECT_EQ(summary.height(), 34);
  EXPECT_EQ(item("summary")->property("font").value<QFont>().pixelSize(), 12);
  // The area ends at width - 86 + 82, which is 4 short of the right edge, and so does the button;
  // y = 7 centres its height of 20 in the header's 34.
  EXPECT_EQ(rect_of(item("pin_area")), QRectF(width - 86, 0, 82, 34));
  EXPECT_EQ(rect_of(item("pin_button")), QRectF(width - 82, 7, 78, 20));
  EXPECT_EQ(rect_of(item("pin_label")), QRectF(width - 82, 7, 78, 20));
  EXPECT_EQ(item("pin_button")->property("radius").toDouble(), 5);
}

TEST_P(PanelLayout, FooterButtonsKeepTheirWidthsAndShareTheGapsEqually) {
  // 28 is the two side margins of 14 and 180 the three button widths, 60 + 70 + 50; the rest is
  // split into two gaps. At 420 the gap is 106 and the settings button starts at 180.
  const double gap = (width - 28 - 180) / 2;  // 56 at the width 320
  EXPECT_EQ(rect_of(item("editor_button")), QRectF(14, height - 34, 60, 34));
  EXPECT_EQ(rect_of(item("settings_button")), QRectF(74 + gap, height - 34, 70, 34));
  EXPECT_EQ(rect_of(item("quit_button")), QRectF(width - 64, height - 34, 50, 34));
  if (width == 320) {
    EXPECT_EQ(rect_of(item("settings_button")).x(), 130);
  }
}

TEST_P(PanelLayout, RowsAreThirtyHighFromFourBelowTheListTop) {
  const auto rows = rows_in_view();
  ASSERT_EQ(rows.size(), 6u);
  QQuickItem* list = item("list");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Positions are taken relative to the list, not the window, so the 35 above the list does not
    // enter.
    EXPECT_EQ(rows[i]->mapToItem(list, QPointF(0, 0)), QPointF(0, 4 + 30.0 * i)) << i;
    EXPECT_EQ(rows[i]->width(), width) << i;
    EXPECT_EQ(rows[i]->height(), 30) << i;
  }
}

// The n-th item of this name inside a row.
QQuickItem* in_row(QQuickItem* row, const char* name) {
  // Searches depth first with an explicit stack, last child first, and returns the first match,
  // skipping the row itself. Hidden items are found as well, which the isVisible() checks rely on.
  std::vector<QQuickItem*> todo{row};
  while (!todo.empty()) {
    QQuickItem* next = todo.back();
    todo.pop_back();
    if (next != row && next->objectName() == QLatin1String(name)) return next;
    for (QQuickItem* child : next->childItems()) todo.push_back(child);
  }
  // A miss fails the test but still returns a valid item, so callers can use the result without a
  // null check.
  ADD_FAILURE() << "no " << name;
  return row;
}

TEST_P(PanelLayout, SetRowHasItsNameDetailAndDotAtTheRightPlaces) {
  QQuickItem* row = rows_in_view()[0];  // "Staging", nothing on
  const QRectF at = rect_of(row);
  const QRectF name = rect_of(in_row(row, "name"));
  const QRectF detail = rect_of(in_row(row, "detail"));
  const QRectF cell = rect_of(in_row(row, "dot_cell"));
  EXPECT_EQ(name.x(), 12);
  EXPECT_EQ(name.height(), 30);
  // The places are fixed from the right: at the width 320 the cell starts at 274, the detail ends
  // at 266, and the name ends 8 before the detail begins.
  EXPECT_EQ(cell, QRectF(width - 12 - 34, at.y() + 5, 34, 20));
  EXPECT_EQ(detail.right() + 8, cell.x());
  EXPECT_EQ(name.right() + 8, detail.x());
  EXPECT_GT(detail.width(), 0);
  EXPECT_EQ(rect_of(in_row(row, "dot")), QRectF(cell.x() + 22, cell.y() + 6, 8, 8));
  EXPECT_FALSE(in_row(row, "switch")->isVisible());

  const QFont font = in_row(row, "name")->property("font").value<QFont>();
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_EQ(in_row(row, "detail")->property("font").value<QFont>().pixelSize(), 10);
}

TEST_P(PanelLayout, EntryRowHasItsMonospacedLineAndSwitch) {
  const auto rows = rows_in_view();
  for (std::size_t i : {std::size_t{1}, std::size_t{4}}) {  // off, then on
    QQuickItem* row = rows[i];
    const bool on = row->property("on").toBool();
    const QRectF at = rect_of(row);
    const QRectF name = rect_of(in_row(row, "name"));
    const QRectF cell = rect_of(in_row(row, "switch"));
    EXPECT_EQ(name.x(), 22) << i;
    EXPECT_EQ(cell, QRectF(width - 12 - 34, at.y() + 5, 34, 20)) << i;
    // The empty detail is 0 wide; the spacing on both its sides stays.
    EXPECT_EQ(rect_of(in_row(row, "detail")).width(), 0) << i;
    EXPECT_EQ(name.right() + 16, cell.x()) << i;
    EXPECT_EQ(rect_of(in_row(row, "track")), cell) << i;
    // The track is 34 wide and the knob 16, so x = 16 leaves 2 free at the right, the same margin
    // that x = 2 leaves at the left when off.
    EXPECT_EQ(in_row(row, "knob")->position(), QPointF(on ? 16 : 2, 2)) << i;
    EXPECT_EQ(in_row(row, "knob_shadow")->position(), QPointF(on ? 16 : 2, 2)) << i;
    EXPECT_EQ(in_row(row, "knob")->size(), QSizeF(16, 16)) << i;
    EXPECT_FALSE(in_row(row, "dot_cell")->isVisible());

    const QFont font = in_row(row, "name")->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.family(), "Menlo");
    // QFont gives the family asked for, QFontInfo the font actually found, so a substitute for
    // Menlo must have a fixed pitch too.
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, PanelLayout, ::testing::Values(320, 420));

TEST_F(PanelTest, LongTextsAreElidedWhileDetailAndDotKeepTheirWidth) {
  const std::string long_name(200, 'n');
  start({{long_name, "12 of 34", 0, true}, {"127.0.0.1 " + std::string(150, 'h') + ".test", "", 1, true}});
  const auto rows = rows_in_view();
  QQuickItem* name = in_row(rows[0], "name");
  EXPECT_TRUE(name->property("truncated").toBool());
  EXPECT_EQ(rect_of(in_row(rows[0], "detail")).right() + 8, rect_of(in_row(rows[0], "dot_cell")).x());
  EXPECT_EQ(rect_of(in_row(rows[0], "dot_cell")).width(), 34);
  EXPECT_TRUE(in_row(rows[1], "name")->property("truncated").toBool());
  EXPECT_EQ(rect_of(in_row(rows[1], "switch")).x(), 320 - 46);
}

TEST_F(PanelTest, RowOfAnotherKindLooksLikeAnEntryRowWithoutASwitch) {
  start({{"# a comment", "", 2, false}});
  QQuickItem* row = rows_in_view()[0];
  EXPECT_EQ(rect_of(in_row(row, "name")).x(), 22);
  EXPECT_FALSE(in_row(row, "switch")->isVisible());
  EXPECT_FALSE(in_row(row, "dot_cell")->isVisible());
}

TEST_F(PanelTest, ListScrollsAboveTheCapAndShowsOnlyWhatFits) {
  std::vector<PanelRow> many;
  for (int i = 0; i < 40; ++i) many.push_back({"line " + std::to_string(i), "", 1, i % 2 == 0});
  start(many);
  // Forty rows would need 30 * 40 + 82 = 1282, so the height stops at 520. The list gets 450 of
  // it, room for about fifteen rows, and its content of 1212 scrolls.
  EXPECT_EQ(window->height(), 520);
  QQuickItem* list = item("list");
  EXPECT_EQ(list->height(), 520 - 70);
  EXPECT_EQ(list->property("contentHeight").toDouble(), 30 * 40 + 12);
  EXPECT_LT(rows_in_view().size(), 40u);
}

TEST_F(PanelTest, AShownPanelKeepsItsHeightUnlessItFallsBelowTheLeast) {
  start(sample_rows());
  panel->window().set_size(320, 400);
  render();
  panel->set_rows({sample_rows().front()});
  // 112 is the least height for one row, 30 + 82. It is below the present 400, so only the minimum
  // changes; the later 520 is above it and makes the window grow.
  panel->set_window_min_height(112);
  render();
  EXPECT_EQ(window->height(), 400);
  EXPECT_EQ(window->minimumHeight(), 112);
  panel->set_window_min_height(520);
  render();
  EXPECT_EQ(window->height(), 520);
  // Hidden, it opens at the least height again.
  ASSERT_TRUE(panel->hide().has_value());
  panel->set_window_min_height(142);
  EXPECT_EQ(window->height(), 142);
}

TEST_F(PanelTest, NoRowsLeaveAnEmptyListTwelveHigh) {
  start({});
  // 82 is the part that does not depend on the rows: 34 + 1 + 12 + 1 + 34. The 12 is the 4 above
  // the first row and the 8 below the last.
  EXPECT_EQ(window->height(), 82);
  EXPECT_EQ(rect_of(item("list")), QRectF(0, 35, 320, 12));
  EXPECT_TRUE(rows_in_view().empty());
}

}  // namespace
}  // namespace hosts_ui_qt::testing
