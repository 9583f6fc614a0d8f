// The two panes: the set list with its rows, buttons and undo note, and the
// chosen set's pane with its line rows, news badge and same-name box.
#include <QTest>
#include <cmath>

#include "editor_fixture.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Checks the geometry, colours and callbacks of the two lists in the editor. Rows are fed in
// through setters and the scene is read back after a render, mostly as exact rectangles derived
// from the window size and the measured height of a label, because text heights depend on the
// font. Clicks travel the other way: they add a line to the fixture's shared call record and leave
// the rows alone until a setter brings new data. The generated lists give rows of uniform height,
// so content heights and scroll thumbs can be worked out by hand.
std::vector<EditorSetRow> many_sets(int count) {
  std::vector<EditorSetRow> sets;
  for (int i = 0; i < count; ++i) sets.push_back({"0 of 1", "set " + std::to_string(i), i + 1, false});
  return sets;
}

// The empty second field means no trouble, so no row carries a note that could wrap and each one
// adds exactly 52 to the content height.
std::vector<EditorEntryRow> many_entries(int count) {
  std::vector<EditorEntryRow> entries;
  for (int i = 0; i < count; ++i) entries.push_back({"10.0.0." + std::to_string(i) + " a.test", "", false});
  return entries;
}

std::string text_of(const QQuickItem* item) {
  return item->property("text").toString().toStdString();
}

TEST_F(EditorTest, SetRowsStackEveryFortyTwoWithTheirPartsInPlace) {
  auto sets = sample_sets();
  // A name of spaces is not an empty name: it is shown as it is in the ordinary text colour, while
  // the empty name of the third sample set is replaced by a placeholder in the secondary colour.
  sets.push_back({"1 of 1", "   ", -1, false});
  start(sets, {}, 2);
  const QImage frame = render();

  QQuickItem* heading = item("sets_heading");
  QQuickItem* list = item("set_list");
  ASSERT_TRUE(heading && list);
  EXPECT_EQ(text_of(heading), "Sets");
  EXPECT_EQ(rect_of(heading).topLeft(), QPointF(10, 10));
  // The heading starts at 10 and the list follows 6 below it, hence 16 plus the heading's height.
  // Below the list come a gap of 6, the button of 26 and a margin of 10, which makes 58 in all for
  // the height check.
  EXPECT_EQ(rect_of(list).top(), 16 + heading->height());
  EXPECT_EQ(read("sets_top").toDouble(), rect_of(list).top());
  EXPECT_EQ(rect_of(list).height(), 460 - 58 - heading->height());
  // Each row takes 40 and a gap of 2, and the content has 4 more at its end: 172 for four rows.
  EXPECT_EQ(list->property("content_height").toDouble(), 42 * 4 + 4);

  const auto rows = items("set_click_area");
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rect_of(rows[i]), QRectF(10, rect_of(list).top() + 42.0 * i, 230, 40)) << i;
  }
  const auto names = items("set_name");
  const auto summaries = items("set_summary");
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(text_of(names[0]), "Staging");
  EXPECT_EQ(text_of(names[2]), "Unnamed set");
  EXPECT_EQ(names[2]->property("color").value<QColor>(), ink("text_secondary", false));
  EXPECT_EQ(text_of(names[3]), "   ");
  EXPECT_EQ(names[3]->property("color").value<QColor>(), ink("text", false));
  EXPECT_EQ(text_of(summaries[1]), "2 of 4 in force");
  EXPECT_EQ(text_of(summaries[2]), "0 of 0 in force");
  EXPECT_EQ(rect_of(names[0]).x(), 10 + 26);
  // The name runs from 36 to 208, which leaves 6 before the remove button at 214, so a long name
  // cannot run under the button.
  EXPECT_EQ(rect_of(names[0]).width(), 230 - 58);
  // The pair of lines is centred in the row, 3 apart.
  EXPECT_EQ(rect_of(summaries[0]).top(), rect_of(names[0]).bottom() + 3);
  EXPECT_NEAR(rect_of(names[0]).top() - rect_of(rows[0]).top(),
              rect_of(rows[0]).bottom() - rect_of(summaries[0]).bottom(), 1.0);

  const auto grips = items("set_grip");
  const auto removes = items("set_remove");
  ASSERT_EQ(grips.size(), 4u);
  EXPECT_EQ(rect_of(grips[1]), QRectF(10, rect_of(rows[1]).top() + 7, 20, 26));
  EXPECT_EQ(rect_of(removes[1]), QRectF(10 + 230 - 26, rect_of(rows[1]).top() + 7, 22, 26));
  EXPECT_EQ(within(removes[1], "caption")->x(), 8);
  EXPECT_EQ(within(removes[1], "caption")->property("color").value<QColor>(), ink("danger", false));
  EXPECT_EQ(text_of(within(removes[1], "caption")), "−");

  // The chosen row is tinted, the others are not.
  const QPointF inside_chosen(10 + 150, rect_of(rows[1]).top() + 3);
  const QPointF inside_other(10 + 150, rect_of(rows[0]).top() + 3);
  // The tint is blended over the pane's surface before comparing, as the pixel holds the mixed
  // colour and not the palette entry itself.
  EXPECT_TRUE(alike(pixel(frame, inside_chosen), over(ink("accent_tint", false), ink("surface", false))));
  EXPECT_TRUE(alike(pixel(frame, inside_other), ink("surface", false)));
  // Under the pointer an unchosen row takes the hover fill; the chosen one keeps its tint.
  move(inside_other);
  EXPECT_TRUE(alike(pixel(render(), inside_other), over(ink("hover", false), ink("surface", false))));
  move(inside_chosen);
  EXPECT_TRUE(alike(pixel(render(), inside_chosen), over(ink("accent_tint", false), ink("surface", false))));
  keep_pictures("sets");
}

TEST_F(EditorTest, GripsAndQuietButtonsTakeTheirFillsUnderThePointer) {
  start(sample_sets(), sample_entries(), 2);
  const QRectF grip = rect_of(items("entry_grip")[0]);
  const QRectF remove = rect_of(items("entry_remove")[0]);
  // Both sample points lie at half the 26 height and close to the left edge, where the background
  // fill shows and the symbol in the middle does not.
  const QPointF grip_corner = grip.topLeft() + QPointF(2, 13);
  const QPointF remove_corner = remove.topLeft() + QPointF(3, 13);
  QImage frame = render();
  EXPECT_TRUE(alike(pixel(frame, grip_corner), ink("window_background", false)));
  EXPECT_TRUE(alike(pixel(frame, remove_corner), ink("window_background", false)));
  move(grip.center());
  EXPECT_TRUE(
      alike(pixel(render(), grip_corner), over(ink("hover", false), ink("window_background", false))));
  press(grip.center());
  EXPECT_TRUE(
      alike(pixel(render(), grip_corner), over(ink("pressed", false), ink("window_background", false))));
  // The grip is let go before the pointer moves on. Still held, the next move would count as a
  // drag and not as hovering over the remove button.
  release(grip.center());
  // A quiet button takes the pressed fill as soon as the pointer is over it.
  move(remove.center());
  EXPECT_TRUE(
      alike(pixel(render(), remove_corner), over(ink("pressed", false), ink("window_background", false))));
  // Pressing and releasing a grip in one place is not a reorder, so nothing is reported for it.
  EXPECT_TRUE(calls.empty());
}

TEST_F(EditorTest, PressesOnASetRowChooseRemoveOrNothing) {
  auto sets = sample_sets();
  // An id of -1 marks a set that the port cannot identify. Its row can still be clicked, and the
  // callbacks pass the -1 on for the shell to deal with.
  sets.push_back({"0 of 0", "big", -1, false});
  start(sets, {}, 2);
  const auto names = items("set_name");
  const auto removes = items("set_remove");
  const auto grips = items("set_grip");
  click(names[0]);
  click(items("set_summary")[2]);
  click(removes[1]);
  click(grips[0]);
  click(names[3]);
  click(removes[3]);
  click(item("new_set"));
  // Seven clicks give six calls, because the one on the grip reports nothing. The name and the
  // summary both choose their row, and the remove button reports a removal without choosing the
  // row as well.
  EXPECT_EQ(calls, (std::vector<std::string>{"set_chosen 1", "set_chosen 3", "set_removed 2", "set_chosen -1",
                                             "set_removed -1", "set_added"}));
}

TEST_F(EditorTest, TheThumbShowsOnlyWhileTheSetsOverflowAndNeverShrinksBelow24) {
  // With nothing chosen there is no list of lines, so a strip found below can only belong to the
  // sets.
  start({}, {}, -1);
  const double heading = item("sets_heading")->height();
  // The list gets the window's height less 58 and the heading, so 358 plus the heading leaves it
  // exactly 300. The assertion below stops the test if that does not come out, as every expected
  // thumb is based on 300.
  window->resize(700, static_cast<int>(358 + heading));
  render();
  ASSERT_EQ(item("set_list")->height(), 300);
  // Content is 42 per row plus 4, and the thumb is 300 * 300 / content. Seven rows make 298 and
  // fit, eight make 340 and overflow. At 89 rows the content is 3742 and the thumb about 24.05,
  // just above the minimum; at 90 it is 3784, which would give 23.8 and is held at 24.
  const struct {
    int rows;
    bool shown;
    double thumb;
  } cases[] = {{0, false, 0},
               {7, false, 0},
               {8, true, 300.0 * 300 / 340},
               {89, true, 300.0 * 300 / 3742},
               {90, true, 24}};
  for (const auto& c : cases) {
    editor->set_sets(many_sets(c.rows));
    render();
    EXPECT_EQ(items("scroll_strip").size(), c.shown ? 1u : 0u) << c.rows;
    if (!c.shown) continue;
    QQuickItem* strip = item("scroll_strip");
    QQuickItem* thumb = item("scroll_thumb");
    // The strip is 4 wide and ends at 240, the right edge of the rows.
    EXPECT_EQ(rect_of(strip), QRectF(10 + 226, rect_of(item("set_list")).top(), 4, 300));
    EXPECT_NEAR(thumb->height(), c.thumb, 0.01) << c.rows;
    EXPECT_EQ(thumb->y(), 0);
  }

  // Scrolled to the bottom, the thumb meets the strip's bottom and the
  // window knows the offset; the list's top stays where it was.
  const double top = read("sets_top").toDouble();
  QQuickItem* viewport = within(item("set_list"), "viewport");
  // The last case left 90 rows in place, so the furthest offset is 3784 - 300 = 3484. The thumb
  // has to travel over 300 - 24 = 276, its real height, or it would miss the bottom once the
  // minimum applies.
  viewport->setProperty("contentY", 42 * 90 + 4 - 300);
  render();
  EXPECT_EQ(item("scroll_thumb")->y() + item("scroll_thumb")->height(), 300);
  // The root reports the offset as a negative number, the distance by which the content has moved
  // up. It is kept apart from sets_top, which does not change with scrolling.
  EXPECT_EQ(read("sets_scroll").toDouble(), -(42 * 90 + 4 - 300));
  EXPECT_EQ(read("sets_top").toDouble(), top);
  // A new list keeps the scroll position.
  editor->set_sets(many_sets(90));
  render();
  EXPECT_EQ(viewport->property("contentY").toDouble(), 42 * 90 + 4 - 300);
}

TEST_F(EditorTest, TheLinesThumbShowsOnlyWhileTheLinesOverflow) {
  start(sample_sets(), {}, 2);
  const double label = item("name_label")->height();
  // The window's margins take 28, and the label and the fixed parts of the pane take 86 plus the
  // label's height, which leaves the list 300 high.
  window->resize(700, static_cast<int>(300 + 86 + label + 28));
  render();
  ASSERT_EQ(item("entry_list")->height(), 300);
  // Content is 52 per row plus 4: five rows make 264 and fit, six make 316 and overflow. With 73
  // rows it is 3800, where the proportional thumb of about 23.7 is raised to 24.
  const struct {
    int rows;
    bool shown;
    double thumb;
  } cases[] = {{5, false, 0}, {6, true, 300.0 * 300 / 316}, {73, true, 24}};
  for (const auto& c : cases) {
    editor->set_entries(many_entries(c.rows));
    render();
    // The set list fits, so any strip is the lines'.
    EXPECT_EQ(items("scroll_strip").size(), c.shown ? 1u : 0u) << c.rows;
    if (!c.shown) continue;
    EXPECT_EQ(rect_of(item("scroll_strip")).right(), rect_of(item("entry_list")).right());
    EXPECT_NEAR(item("scroll_thumb")->height(), c.thumb, 0.01) << c.rows;
  }
  QQuickItem* viewport = within(item("entry_list"), "viewport");
  // 73 rows remain from the last case, so this is the end of the content, at 3800 - 300 = 3500.
  viewport->setProperty("contentY", 52 * 73 + 4 - 300);
  render();
  EXPECT_EQ(item("scroll_thumb")->y() + item("scroll_thumb")->height(), 300);
}

TEST_F(EditorTest, TheUndoNoteSharesTheButtonRowAndPushesTheListUp) {
  start(sample_sets(), sample_entries(), 2);
  const double without = item("set_list")->height();
  const std::string note =
      "“A rather long name for a set of lines” comes back only while this window is open. "
      "Close it and it is gone.";
  editor->set_undo_note(note);
  render();
  QQuickItem* shown = item("undo_note");
  QQuickItem* add = item("new_set");
  QQuickItem* undo = item("undo");
  ASSERT_TRUE(shown && add && undo);
  EXPECT_EQ(text_of(shown), note);
  EXPECT_GT(shown->property("lineCount").toInt(), 1);
  EXPECT_EQ(rect_of(shown).width(), 230);
  // The buttons stay directly under the list and the note goes below them, so the list gives up
  // the note's height and one gap of 6. How much that is depends on how the text wraps.
  EXPECT_EQ(item("set_list")->height(), without - shown->height() - 6);
  EXPECT_EQ(rect_of(shown).top(), rect_of(add).bottom() + 6);
  EXPECT_EQ(shown->property("color").value<QColor>(), ink("caution", false));
  // Both buttons grow by the same amount and fill the row.
  EXPECT_EQ(rect_of(add).x(), 10);
  EXPECT_EQ(rect_of(undo).x(), rect_of(add).right() + 6);
  EXPECT_EQ(rect_of(undo).right(), 240);
  // The 230 less the gap of 6 and both natural widths is shared out in halves. Equal growth, not
  // equal width, is the rule, so the button with the longer caption stays wider.
  EXPECT_NEAR(add->width() - add->implicitWidth(), undo->width() - undo->implicitWidth(), 1e-9);
  click(undo);
  EXPECT_EQ(calls, std::vector<std::string>{"undo_removal"});
  keep_pictures("undo");

  // The click only reported the request. The note and the button go when the shell clears the
  // text, and the list then gets its full height back.
  editor->set_undo_note("");
  render();
  EXPECT_TRUE(items("undo").empty());
  EXPECT_TRUE(items("undo_note").empty());
  EXPECT_EQ(item("new_set")->width(), 230);
  EXPECT_EQ(item("set_list")->height(), without);
}

// What a change brings stands in its place before the next frame is laid
// out, as a click that comes first, on a busy machine, is aimed at where
// the person will see it: a row inserted in the middle of either list, and
// the Undo button with its note after a removal.
TEST_F(EditorTest, WhatAChangeBringsIsInPlaceBeforeTheNextFrame) {
  // There is deliberately no render between the setters and the lookups below. One would lay the
  // scene out and hide a row or button that reaches its place a frame late.
  start(many_sets(3), many_entries(3), 2);
  auto sets = many_sets(4);
  sets[1] = {"0 of 0", "", 9, false};
  editor->set_sets(sets);
  auto entries = many_entries(4);
  entries[1] = {"10.0.0.9 new.test", "", false};
  editor->set_entries(entries);
  editor->set_undo_note("The unnamed set you removed comes back only while this window is open.");

  const double sets_top = rect_of(item("set_list")).top();
  const auto set_rows = items("set_click_area");
  ASSERT_EQ(set_rows.size(), 4u);
  for (std::size_t i = 0; i < set_rows.size(); ++i) EXPECT_EQ(rect_of(set_rows[i]).top(), sets_top + 42.0 * i) << i;
  const double lines_top = rect_of(item("entry_list")).top();
  const auto line_rows = items("entry_row");
  ASSERT_EQ(line_rows.size(), 4u);
  for (std::size_t i = 0; i < line_rows.size(); ++i)
    EXPECT_EQ(rect_of(line_rows[i]).top(), lines_top + 52.0 * i) << i;

  // The chain is checked from the bottom up: the note ends at 450, 10 above the window's edge,
  // then the buttons stand 6 above the note and the list 6 above the buttons.
  const QRectF note = rect_of(item("undo_note"));
  EXPECT_EQ(note.bottom(), 450);
  EXPECT_EQ(rect_of(item("undo")).bottom() + 6, note.top());
  EXPECT_EQ(rect_of(item("new_set")).bottom() + 6, note.top());
  EXPECT_EQ(rect_of(item("set_list")).bottom() + 6, rect_of(item("new_set")).top());
}

TEST_F(EditorTest, LineRowsStackEveryFiftyTwoWithANoteUnderTroubledLines) {
  start(sample_sets(), sample_entries(), 2);
  QQuickItem* pane = item("chosen_pane");
  QQuickItem* list = item("entry_list");
  ASSERT_TRUE(pane && list);
  const double label = item("name_label")->height();
  EXPECT_EQ(rect_of(item("name_field")), QRectF(264, 14 + label + 10, 700 - 278, 30));
  // The pane is 432 high, the window less 14 at either end. The label's height comes off as
  // measured and everything else around the list adds up to 86.
  EXPECT_EQ(list->height(), pane->height() - label - 86);
  EXPECT_EQ(list->property("content_height").toDouble(), 52 * 4 + 4);
  EXPECT_EQ(rect_of(item("add_entry")).right(), 700 - 14);

  const auto rows = items("entry_row");
  ASSERT_EQ(rows.size(), 4u);
  const double w = list->width();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QRectF row = rect_of(rows[i]);
    EXPECT_EQ(row, QRectF(264, rect_of(list).top() + 52.0 * i, w, 48)) << i;
    EXPECT_EQ(rect_of(within(rows[i], "entry_grip")).topLeft() - row.topLeft(), QPointF(0, 2));
    EXPECT_EQ(rect_of(within(rows[i], "entry_switch")).topLeft() - row.topLeft(), QPointF(28, 5));
    // With a list 422 wide the field is 322 wide and ends 30 before the row's right edge. The
    // remove button takes the last 22, which leaves 8 between them.
    EXPECT_EQ(rect_of(within(rows[i], "entry_field")), QRectF(row.x() + 70, row.y(), w - 100, 30));
    EXPECT_EQ(rect_of(within(rows[i], "entry_remove")), QRectF(row.right() - 22, row.y() + 2, 22, 26));
  }
  // Only the troubled lines have a note, at the row's left edge 2 under the line.
  const auto notes = items("entry_note");
  // Notes are numbered among themselves and not by row: the first note belongs to the second row.
  // The line is 30 high and the note starts 2 under it, hence the 32 below.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(rect_of(notes[0]).topLeft(), rect_of(rows[1]).topLeft() + QPointF(0, 32));
  EXPECT_EQ(text_of(notes[1]), "the entry has no host name, so it maps nothing");
  EXPECT_EQ(notes[0]->property("color").value<QColor>(), ink("danger", false));
  const auto boxes = items("field_box");
  // The Name field first, then the four lines.
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[1]->property("border").value<QObject*>()->property("color").value<QColor>(),
            ink("field_border", false));
  EXPECT_EQ(boxes[2]->property("border").value<QObject*>()->property("color").value<QColor>(),
            ink("danger_border", false));
  // A long note wraps, and its row grows to hold it: the next row starts
  // below the note, and the list's content is that much higher.
  auto entries = sample_entries();
  // Three unbroken words of 40 letters are too wide for one line of the 422 available but can
  // break at the spaces, so the note is sure to wrap.
  entries[1].trouble =
      std::string(40, 'x') + " " + std::string(40, 'y') + " " + std::string(40, 'z') + " words";
  editor->set_entries(entries);
  render();
  QQuickItem* note = items("entry_note")[0];
  EXPECT_GT(note->property("lineCount").toInt(), 1);
  const QRectF grown = rect_of(items("entry_row")[1]);
  EXPECT_EQ(grown.height(), 32 + note->height());
  EXPECT_GT(grown.height(), 48);
  EXPECT_GE(rect_of(items("entry_row")[2]).top(), rect_of(note).bottom() + 4);
  // Rows are stacked by their real height plus a gap of 4. The usual step of 52 is just the 48 of
  // a plain row with that gap.
  EXPECT_EQ(rect_of(items("entry_row")[2]).top() - grown.top(), grown.height() + 4);
  // Three plain rows at 52, the grown row with its gap of 4, and the 4 at the end of the content.
  EXPECT_EQ(list->property("content_height").toDouble(), 52 * 3 + grown.height() + 4 + 4);
  // A one-line note keeps the row at 48.
  EXPECT_EQ(items("entry_row")[2]->height(), 48);
}

TEST_F(EditorTest, TheSwitchReportsAClickAndMovesOnlyWhenTheShellSaysSo) {
  start(sample_sets(), sample_entries(), 2);
  QQuickItem* area = items("entry_switch_area")[3];
  const QRectF track = rect_of(area);
  QQuickItem* knob = within(items("entry_switch")[3], "knob");
  EXPECT_EQ(knob->x(), 2);
  click(track.center());
  // The wait gives a sliding knob time to move. Checked at once, a knob that had wrongly started
  // to slide could still be found at 2.
  QTest::qWait(200);
  EXPECT_EQ(calls, std::vector<std::string>{"entry_toggled 3"});
  EXPECT_EQ(knob->x(), 2);
  // A press that leaves the switch before it is released invokes nothing.
  press(track.center());
  move(track.center() + QPointF(0, 40));
  release(track.center() + QPointF(0, 40));
  // The count is still the one from the first click, as a toggle needs both the press and the
  // release on the switch.
  EXPECT_EQ(calls.size(), 1u);

  auto entries = sample_entries();
  // This is the shell's answer to the toggle: the knob's place follows the row's data, 2 for off
  // and 16 for on.
  entries[3].on = true;
  editor->set_entries(entries);
  const QImage frame = render();
  QQuickItem* kept = within(items("entry_switch")[3], "knob");
  // The row is kept, and shows the knob at its end at once, as a row built
  // anew would: it does not slide.
  EXPECT_EQ(kept, knob);
  EXPECT_EQ(kept->x(), 16);
  EXPECT_TRUE(alike(pixel(frame, rect_of(items("entry_switch")[3]).topLeft() + QPointF(6, 10)),
                    ink("success", false)));
}

TEST_F(EditorTest, TheNewsBadgeAndTheSameNameBoxStandBelowTheList) {
  start(sample_sets(), sample_entries(), 2);
  const double alone = item("entry_list")->height();
  EXPECT_TRUE(items("news_badge").empty());
  EXPECT_TRUE(items("same_name_box").empty());

  editor->set_news("Not written\nLocal, line 2: the address is missing");
  editor->set_news_is_trouble(true);
  render();
  QQuickItem* badge = item("news_badge");
  QQuickItem* news = item("news_text");
  ASSERT_TRUE(badge && news);
  EXPECT_EQ(news->property("lineCount").toInt(), 2);
  // The badge has padding of 8 on each side of its text, so it is 16 higher than the news. The
  // line break in the message is kept and gives the two lines.
  EXPECT_EQ(badge->height(), news->height() + 16);
  EXPECT_EQ(rect_of(news).topLeft(), rect_of(badge).topLeft() + QPointF(8, 8));
  EXPECT_EQ(item("entry_list")->height(), alone - badge->height() - 10);
  QImage frame = render();
  // This point is 4 in from the top right corner, within the padding of 8, so the sample meets the
  // fill and no letters.
  const QPointF corner = rect_of(badge).topLeft() + QPointF(rect_of(badge).width() - 4, 4);
  EXPECT_TRUE(alike(pixel(frame, corner), over(ink("danger_tint", false), ink("window_background", false))));
  EXPECT_EQ(news->property("color").value<QColor>(), ink("danger_text", false));
  // Only the flag changes and the text stays, which shows that the colours follow the flag without
  // the news being set again.
  editor->set_news_is_trouble(false);
  frame = render();
  EXPECT_TRUE(alike(pixel(frame, corner), over(ink("hover", false), ink("window_background", false))));
  EXPECT_EQ(news->property("color").value<QColor>(), ink("text_soft", false));

  const std::vector<std::string> sentences = {"a.test is claimed by Local line 1 and Staging line 2",
                                              "b.test is claimed by Local line 4 and set 3 line 1, and a few "
                                              "more words so that this sentence wraps onto "
                                              "a second line of the box"};
  editor->set_conflicts({sentences[0]});
  render();
  QQuickItem* box = item("same_name_box");
  ASSERT_NE(box, nullptr);
  const double line = item("same_name_heading")->height();
  // Padding of 8 at the top and bottom, the heading, a gap of 2 and one sentence line: 8 + line +
  // 2 + line + 8.
  EXPECT_EQ(box->height(), 2 * line + 18);
  // Badge and box each take their own height and a gap of 10 from the list, so the two add up
  // independently.
  EXPECT_EQ(item("entry_list")->height(), alone - badge->height() - 10 - box->height() - 10);
  EXPECT_EQ(rect_of(box).top(), rect_of(badge).bottom() + 10);
  editor->set_conflicts(sentences);
  render();
  const auto lines = items("same_name_line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(text_of(lines[0]), sentences[0]);
  EXPECT_EQ(text_of(lines[1]), sentences[1]);
  EXPECT_EQ(lines[1]->property("lineCount").toInt(), 2);
  EXPECT_EQ(rect_of(lines[1]).top(), rect_of(lines[0]).bottom() + 2);
  // The second sentence wraps and counts twice, so the box comes to four line heights plus 20.
  EXPECT_EQ(box->height(), 8 + line + 2 + line + 2 + 2 * line + 8);
  EXPECT_EQ(text_of(item("same_name_heading")), "Two sets want the same name");
  // The items found before the switch are used again after it, so their colours have to change in
  // place.
  editor->set_dark(true);
  render();
  EXPECT_EQ(item("same_name_heading")->property("color").value<QColor>(), ink("caution_title", true));
  EXPECT_EQ(lines[0]->property("color").value<QColor>(), ink("caution_line", true));
  EXPECT_EQ(box->property("color").value<QColor>(), ink("caution_tint", true));
  editor->set_news_is_trouble(true);
  keep_pictures("news-and-conflicts");

  editor->set_news("");
  editor->set_conflicts({});
  render();
  EXPECT_TRUE(items("news_badge").empty());
  EXPECT_TRUE(items("same_name_box").empty());
  EXPECT_EQ(item("entry_list")->height(), alone);
}

TEST_F(EditorTest, AddingOrRemovingALineIsOneCallbackAndTheRowsWaitForTheShell) {
  // The last argument is the set's name. An empty one leaves the field's input empty, unlike the
  // set list, which puts a placeholder there.
  start(sample_sets(), {}, 2, "");
  EXPECT_TRUE(items("entry_row").empty());
  EXPECT_TRUE(items("scroll_strip").empty());
  EXPECT_EQ(item("name_field")->property("input").value<QQuickItem*>()->property("text").toString(), "");
  click(item("add_entry"));
  EXPECT_EQ(calls, std::vector<std::string>{"entry_added"});
  EXPECT_TRUE(items("entry_row").empty());

  editor->set_entries(sample_entries());
  render();
  click(items("entry_remove")[2]);
  EXPECT_EQ(calls.back(), "entry_removed 2");
  // The removed line is still shown, because the window only reports the request and waits for a
  // new list of entries.
  EXPECT_EQ(items("entry_row").size(), 4u);
}

}  // namespace
}  // namespace hosts_ui_qt::testing
