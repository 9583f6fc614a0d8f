// The report box and the notice box: when they exist, where they lie, how
// high they are, and how the panel grows to hold them whole.
#include <QFont>

#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// The expected numbers add up from the top: a header 34 high, then the box with 6 of padding, the
// heading, 3 before each complaint line and 7 at the bottom. The texts start at x 14, clear of the
// strip, which is 3 wide. Their heights are read from the items, because they depend on the font
// the system provides.
TEST_F(PanelTest, ReportBoxLiesUnderTheHeaderAndIsAsHighAsItsTexts) {
  start(sample_rows());
  const double list_height = rect_of(item("list")).height();
  panel->set_report_heading("Not written");
  panel->set_report_lines(
      {"Staging, line 2: not an address",
       "set 3, line 1: this complaint is long enough that it has to wrap onto a second line"});
  // The heading and the lines wait unseen until a kind of zero or more brings up the box.
  panel->set_report_kind(2);
  render();

  const QRectF box = rect_of(item("report_slot"));
  const QRectF heading = rect_of(item("heading"));
  const auto lines = items("report_line");
  ASSERT_EQ(lines.size(), 2u);
  const QRectF first = rect_of(lines[0]);
  const QRectF second = rect_of(lines[1]);

  EXPECT_EQ(box.y(), 34);
  EXPECT_EQ(box.width(), 320);
  EXPECT_EQ(heading.topLeft(), QPointF(14, 34 + 6));
  EXPECT_EQ(heading.width(), 320 - 26);
  EXPECT_EQ(first.topLeft(), QPointF(14, heading.bottom() + 3));
  EXPECT_EQ(second.y(), first.bottom() + 3);
  EXPECT_GT(second.height(), first.height() * 1.5);  // wrapped
  EXPECT_EQ(box.height(), 6 + heading.height() + 3 + first.height() + 3 + second.height() + 7);
  EXPECT_EQ(rect_of(item("strip")), QRectF(0, 34, 3, box.height()));
  EXPECT_EQ(rect_of(item("separator_top")).y(), box.bottom());
  // The panel grows by the box, so the list keeps every row in view.
  EXPECT_EQ(rect_of(item("list")).height(), list_height);
  // Six rows of 30 make 180; the 82 are 12 of list padding and 70 for the header, the footer and
  // the two separators. That is 262 before the box is added.
  EXPECT_EQ(window->height(), 30 * 6 + 82 + box.height());
  EXPECT_EQ(panel->least_height(), window->height());
  EXPECT_EQ(rect_of(item("footer")).bottom(), window->height());

  const QFont heading_font = item("heading")->property("font").value<QFont>();
  EXPECT_EQ(heading_font.pixelSize(), 11);
  EXPECT_EQ(heading_font.weight(), QFont::DemiBold);
  const QFont line_font = lines[0]->property("font").value<QFont>();
  EXPECT_EQ(line_font.pixelSize(), 10);
  EXPECT_EQ(line_font.family(), "Menlo");

  panel->set_report_kind(-1);
  render();
  EXPECT_TRUE(items("report_slot").empty());
  EXPECT_TRUE(items("heading").empty());
  EXPECT_EQ(rect_of(item("separator_top")).y(), 34);
  // Shown, the panel keeps the height it had; the list takes the room.
  EXPECT_EQ(panel->least_height(), 30 * 6 + 82);
  EXPECT_EQ(rect_of(item("list")).height(), list_height + box.height());
}

// Zero is the boundary: it counts as a kind, -1 does not. A number as high as 9 gets a box too, so
// an unfamiliar kind still shows its heading.
TEST_F(PanelTest, ReportBoxExistsForEveryKindFromZeroAndForNoNegativeOne) {
  start(sample_rows());
  panel->set_report_heading("Applied");
  for (int kind : {0, 1, 2, 3, 4, 5, 9}) {
    panel->set_report_kind(kind);
    render();
    ASSERT_EQ(items("report_slot").size(), 1u) << kind;
    // One heading line, no complaint lines.
    EXPECT_EQ(rect_of(item("report_slot")).height(), 6 + item("heading")->height() + 7) << kind;
  }
  for (int kind : {-1, -2}) {
    panel->set_report_kind(kind);
    render();
    EXPECT_TRUE(items("report_slot").empty()) << kind;
  }
  // Back to a kind shown before: the box returns with the properties as they are.
  panel->set_report_kind(0);
  render();
  // The text shown begins with U+200E, the left-to-right mark, ahead of the heading that was set.
  // With it the line reads from the left even when a right-to-left script follows.
  EXPECT_EQ(item("heading")->property("text").toString(), QString::fromUtf8("\u200eApplied"));
}

TEST_F(PanelTest, ReportHeadingBreaksAtEveryLineEnd) {
  start(sample_rows());
  panel->set_report_heading("One.");
  panel->set_report_kind(4);
  render();
  const double one_line = item("heading")->height();
  panel->set_report_heading("One.\n\nTwo.");
  render();
  // The empty line between the two line ends counts, hence 3. The height below may fall 1 short of
  // three single lines, which leaves room for rounding.
  EXPECT_EQ(item("heading")->property("lineCount").toInt(), 3);
  EXPECT_GE(item("heading")->height(), 3 * one_line - 1);
  EXPECT_EQ(rect_of(item("report_slot")).height(), 6 + item("heading")->height() + 7);
}

// The notice hangs on the pin being unavailable. Its box has a fixed height with the text centred
// in it: a text 14 high would sit 6 below the top edge. The window grows from 262 to 288, so the
// list gives up nothing.
TEST_F(PanelTest, NoticeBoxIsTwentySixHighUnderTheReportWhileKeepOpenIsUnavailable) {
  start(sample_rows());
  const double list_height = rect_of(item("list")).height();
  panel->set_notice("Keep open needs the helper");
  panel->set_pin_available(false);
  render();
  EXPECT_EQ(rect_of(item("notice_slot")), QRectF(0, 34, 320, 26));
  const QRectF text = rect_of(item("notice_text"));
  EXPECT_EQ(text.x(), 14);
  EXPECT_EQ(text.width(), 320 - 28);
  EXPECT_EQ(text.y() - 34, (26 - text.height()) / 2);
  EXPECT_EQ(item("notice_text")->property("font").value<QFont>().pixelSize(), 10);
  EXPECT_EQ(rect_of(item("list")).height(), list_height);
  EXPECT_EQ(window->height(), 30 * 6 + 82 + 26);
  // Fading and disabling are separate properties, so both are checked: a button that was merely
  // faded would still take clicks.
  EXPECT_DOUBLE_EQ(item("pin_button")->opacity(), 0.4);
  EXPECT_FALSE(item("pin_area")->property("enabled").toBool());

  panel->set_report_heading("Applied");
  panel->set_report_kind(0);
  render();
  const QRectF box = rect_of(item("report_slot"));
  // With both boxes shown the report comes first, and the separator moves down by the height of
  // the two.
  EXPECT_EQ(rect_of(item("notice_slot")).y(), box.bottom());
  EXPECT_EQ(rect_of(item("separator_top")).y(), box.bottom() + 26);

  panel->set_pin_available(true);
  render();
  EXPECT_TRUE(items("notice_slot").empty());
  EXPECT_DOUBLE_EQ(item("pin_button")->opacity(), 1.0);
  EXPECT_TRUE(item("pin_area")->property("enabled").toBool());
}

// The height of this box does not follow its text, unlike the report's. It is 26 for an empty
// notice and 26 for a long one, which is cut to one line rather than wrapped.
TEST_F(PanelTest, NoticeBoxShowsWithoutTextAndCutsALongOne) {
  start(sample_rows());
  panel->set_notice("");
  panel->set_pin_available(false);
  render();
  EXPECT_EQ(rect_of(item("notice_slot")).height(), 26);
  panel->set_notice(std::string(30, ' ') +
                    "a notice far too long to fit in one line of the panel, so it ends early");
  render();
  EXPECT_EQ(rect_of(item("notice_slot")).height(), 26);
  EXPECT_TRUE(item("notice_text")->property("truncated").toBool());
}

// start leaves the pin available, and that outweighs any text set here.
TEST_F(PanelTest, NoticeAloneDoesNotShowTheBox) {
  start(sample_rows());
  panel->set_notice("only text");
  render();
  EXPECT_TRUE(items("notice_slot").empty());
}

TEST_F(PanelTest, BothBoxesGrowThePanelAndTheListKeepsItsRows) {
  auto show_both = [this] {
    panel->set_report_heading("Not written");
    panel->set_report_lines({"a", "b"});
    panel->set_report_kind(2);
    panel->set_pin_available(false);
    render();
  };
  auto rows = sample_rows();
  rows.resize(5);
  start(rows);
  show_both();
  // The report's height is measured and the notice adds its fixed 26. Five rows need 150 + 82 =
  // 232 without them.
  const double boxes = rect_of(item("report_slot")).height() + 26;
  EXPECT_EQ(window->height(), 30 * 5 + 82 + boxes);
  EXPECT_EQ(rect_of(item("list")).height(), 30 * 5 + 12);
  EXPECT_EQ(rect_of(item("separator_bottom")), QRectF(0, window->height() - 35, 320, 1));
  EXPECT_EQ(rect_of(item("footer")), QRectF(0, window->height() - 34, 320, 34));

  // With one row, the row stays in view under both boxes.
  ASSERT_TRUE(panel->hide().has_value());
  // The panel is hidden first because one on screen keeps its height when it needs less. Shown
  // again, it starts from the new minimum of 112, one row of 30 and the usual 82, with the boxes
  // added on top. The list is left with 30 + 12 = 42.
  panel->set_rows({sample_rows().front()});
  panel->set_window_min_height(112);
  ASSERT_TRUE(panel->show().has_value());
  render();
  EXPECT_EQ(window->height(), 112 + boxes);
  EXPECT_EQ(rect_of(item("list")).height(), 42);
  EXPECT_EQ(rect_of(item("header")).height(), 34);
  EXPECT_EQ(rect_of(item("footer")), QRectF(0, window->height() - 34, 320, 34));
}

// Without rows the panel still needs 82, of which 12 are the list's padding. The content height
// equal to the box's height means that the whole report is in view and nothing is left to scroll.
TEST_F(PanelTest, AReportWithNoRowsHasTheFooterUnderIt) {
  start({});
  panel->set_report_heading(
      "The helper is an older build than this app, so it did not understand what was asked.\n\n"
      "Restart it and try again:\n\nsudo launchctl kickstart -k system/com.example.Tarnwick.helper");
  panel->set_report_kind(4);
  render();
  const QRectF box = rect_of(item("report_slot"));
  EXPECT_GT(box.height(), 100);
  EXPECT_EQ(window->height(), 82 + box.height());
  EXPECT_EQ(rect_of(item("separator_top")).y(), box.bottom());
  EXPECT_EQ(rect_of(item("footer")), QRectF(0, window->height() - 34, 320, 34));
  EXPECT_EQ(item("report_scroller")->property("contentHeight").toDouble(), box.height());
}

// Sixty lines need far more than the 520 at which the window stops growing. The list gives way
// down to one row, 42 high, the bars and separators keep their 70, and the report gets the
// remaining 408. The rest of it is reached by scrolling, so the content must be higher than the
// scroller and the scroller must be interactive.
TEST_F(PanelTest, AReportPastTheCapScrollsInsideItsBoxAboveOneRow) {
  start(sample_rows());
  std::string heading;
  for (int i = 0; i < 60; ++i) heading += "A line of a very long report.\n";
  panel->set_report_heading(heading);
  panel->set_report_kind(3);
  render();
  EXPECT_EQ(window->height(), 520);
  EXPECT_EQ(rect_of(item("list")).height(), 42) << "one row and the list's padding";
  EXPECT_EQ(rect_of(item("report_slot")).height(), 520 - 70 - 42);
  EXPECT_EQ(rect_of(item("footer")), QRectF(0, 520 - 34, 320, 34));
  QQuickItem* scroller = item("report_scroller");
  EXPECT_GT(scroller->property("contentHeight").toDouble(), scroller->height());
  EXPECT_TRUE(scroller->property("interactive").toBool());
}

TEST_F(PanelTest, AShownPanelTallerThanItNeedsKeepsItsHeightForAReport) {
  start(sample_rows());
  // Higher than the 262 the six rows need, as if a person had resized it. The one-line report fits
  // into the 218 to spare, so the window must not grow.
  window->resize(320, 480);
  render();
  panel->set_report_heading("Applied");
  panel->set_report_kind(0);
  render();
  EXPECT_EQ(window->height(), 480);
  EXPECT_EQ(rect_of(item("footer")).bottom(), 480);
}

// Qt aligns a text by its own direction unless told otherwise, which would put Hebrew at the right
// edge.
TEST_F(PanelTest, TextsWrittenRightToLeftStartAtTheLeftInRowsReportAndNotice) {
  const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
  // The "# " has no strong direction, so the second name counts as right-to-left as well.
  start({{hebrew, "0 of 1", 0, false}, {"# " + hebrew, "", 1, true}});
  panel->set_report_heading(hebrew);
  panel->set_report_lines({hebrew});
  panel->set_report_kind(2);
  panel->set_notice(hebrew);
  panel->set_pin_available(false);
  render();
  std::vector<QQuickItem*> texts = items("name");
  for (const char* name : {"heading", "report_line", "notice_text"}) texts.push_back(item(name));
  ASSERT_EQ(texts.size(), 5u);
  for (QQuickItem* text : texts) {
    // The effective alignment is the one in force after the direction of the text and any
    // mirroring have been taken into account.
    EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(), Qt::AlignLeft)
        << text->objectName().toStdString();
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing
