// Drags in the editor as the person makes them, through the grips, and as
// the window's drag functions compute them over the laid-out lists.
#include <QTest>

#include "editor_fixture.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Ids start at 100 so that a callback which reports a position instead of an id shows up: the row
// at 4 has id 104. The row flagged true has id 101, which the tests here pass to `start` as the
// chosen set.
std::vector<EditorSetRow> many_sets(int count) {
  std::vector<EditorSetRow> sets;
  for (int i = 0; i < count; ++i) sets.push_back({"0 of 1", "set " + std::to_string(i), 100 + i, i == 1});
  return sets;
}

std::string text_of(const QQuickItem* item) {
  return item->property("text").toString().toStdString();
}

// Follows one drag from press to release with real mouse events, and checks the drag state, the
// ghost and the drop line at each stage. The state has to be back at its resting values once the
// button is up.
TEST_F(EditorTest, ASetDraggedByItsGripMakesExactlyOneCallback) {
  start(sample_sets(), sample_entries(), 2);
  const QPointF from = rect_of(items("set_grip")[0]).center();
  press(from);
  move(from + QPointF(0, 6));  // past the threshold: the drag begins here
  render();
  EXPECT_TRUE(read("dragging").toBool());
  EXPECT_TRUE(read("dragging_set").toBool());
  EXPECT_EQ(read("drag_from").toInt(), 0);
  EXPECT_EQ(read("drag_to").toInt(), 0);
  QQuickItem* ghost = item("ghost");
  ASSERT_NE(ghost, nullptr);
  // The ghost hangs 10 right of and 8 below the pointer, which is itself 6 below the press by now.
  EXPECT_EQ(rect_of(ghost), QRectF(from.x() + 10, from.y() + 6 + 8, 200, 24));
  EXPECT_EQ(text_of(item("ghost_label")), "Staging");
  // The dragged row shows the drop line until the pointer has moved a row.
  ASSERT_EQ(items("set_drop_line").size(), 1u);
  EXPECT_EQ(rect_of(item("set_drop_line")).top(), rect_of(items("set_click_area")[0]).top());

  // Counted from where the drag began, 6 below the press. Rows are 42 apart, so 21 is half a row
  // and already reaches the next one, while 42 + 30 = 72 is 1.71 rows and rounds to 2, the last of
  // the three sets.
  move(from + QPointF(0, 6 + 21));
  move(from + QPointF(0, 6 + 42 + 30));
  render();
  EXPECT_EQ(read("drag_to").toInt(), 2);
  EXPECT_EQ(rect_of(item("set_drop_line")).top(), rect_of(items("set_click_area")[2]).top());
  keep_pictures("dragging-a-set");
  release(from + QPointF(0, 6 + 42 + 30));

  // The moves in between report nothing; the one callback comes from the release and carries the
  // old and the new position, not ids.
  EXPECT_EQ(calls, std::vector<std::string>{"set_reordered 0 2"});
  EXPECT_FALSE(read("dragging").toBool());
  // -1 means that no row is dragged, since 0 is a valid row.
  EXPECT_EQ(read("drag_from").toInt(), -1);
  EXPECT_EQ(read("drag_to").toInt(), -1);
  EXPECT_TRUE(items("ghost").empty());
  EXPECT_TRUE(items("set_drop_line").empty());
}

// The limit holds for each axis by itself: a move of (5, 5) is about 7.1 long in a straight line
// and still starts no drag. The plain click afterwards shows that a grip does not choose its set
// either.
TEST_F(EditorTest, APressThatStaysWithinFiveIsNoDragAndChoosesNothing) {
  start(sample_sets(), sample_entries(), 2);
  const QPointF from = rect_of(items("set_grip")[0]).center();
  press(from);
  move(from + QPointF(5, 5));
  render();
  EXPECT_FALSE(read("dragging").toBool());
  release(from + QPointF(5, 5));
  click(from);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(items("ghost").empty());
}

// Drags a line from the entry list onto a set, with the set list scrolled, so that the pointer's
// place has to be turned into a row by adding the scroll offset.
TEST_F(EditorTest, ALineDroppedOnASetRowOfAScrolledListNamesThatSet) {
  start(many_sets(12), sample_entries(), 101);
  QQuickItem* viewport = within(item("set_list"), "viewport");
  viewport->setProperty("contentY", 84);
  render();
  const QPointF from = rect_of(items("entry_grip")[1]).center();
  // Scrolled by two rows, the fifth row is the third one in sight.
  const QRectF target = rect_of(items("set_click_area")[4]);
  // 42 * 4 - 84 puts the row 84 below the top of the list, which also confirms that index 4 counts
  // the two rows scrolled out above.
  EXPECT_EQ(target.top(), read("sets_top").toDouble() + 42 * 4 - 84);
  press(from);
  // A sideways move passes the threshold as well as a downward one does.
  move(from + QPointF(-6, 0));
  move(QPointF(120, target.center().y()));
  render();
  EXPECT_TRUE(read("drop_on_set").toBool());
  EXPECT_EQ(read("drag_to").toInt(), 4);
  EXPECT_EQ(text_of(item("ghost_label")), "Empty line");
  ASSERT_EQ(items("set_drop_highlight").size(), 1u);
  EXPECT_EQ(rect_of(item("set_drop_highlight")), QRectF(10, target.top(), 230, 40));
  keep_pictures("dropping-a-line");
  release(QPointF(120, target.center().y()));
  // The line is named by its position, 1, but the set by its id: row 4 holds id 104.
  EXPECT_EQ(calls, std::vector<std::string>{"entry_moved_to_set 1 104"});
}

// Calls the window's functions directly, with no mouse events, so that fractions of a pixel can be
// tested. A dragged row changes place at half a row: 21 of 42 for sets, 26 of 52 for lines. A line
// over the set list instead takes the row under the pointer, as (84 + 42) / 42 = 3 in the scrolled
// case. Results are held within the list: 3900 below the start is some 92 rows, yet gives 4, the
// last of five. A drop on the row's own place reports nothing.
TEST_F(EditorTest, TheDragFunctionsPlaceTheDropOverTheLaidOutLists) {
  start(many_sets(5), sample_entries(), 101);
  const double top = read("sets_top").toDouble();
  const struct {
    const char* what;
    int from;
    bool is_set;
    double scroll;
    QPointF begin;
    QPointF to;
    int drag_to;
    bool on_set;
    const char* call;  // nullptr: none
  } cases[] = {
      {"set, 20.9 down", 1, true, 0, {20, 100}, {20, 120.9}, 1, true, nullptr},
      {"set, 21 down", 1, true, 0, {20, 100}, {20, 121}, 2, true, "set_reordered 1 2"},
      {"set, 21 up", 1, true, 0, {20, 100}, {20, 79}, 0, true, "set_reordered 1 0"},
      {"set, far below", 0, true, 0, {20, 100}, {20, 4000}, 4, true, "set_reordered 0 4"},
      {"line, 25.9 down", 1, false, 0, {300, 200}, {300, 225.9}, 1, false, nullptr},
      {"line, 26 down", 1, false, 0, {300, 200}, {300, 226}, 2, false, "entry_reordered 1 2"},
      {"line, 26 up", 1, false, 0, {300, 200}, {300, 174}, 0, false, "entry_reordered 1 0"},
      {"line over the heading", 2, false, 0, {300, 200}, {100, 5}, 0, true, "entry_moved_to_set 2 100"},
      {"line over the third row",
       2,
       false,
       0,
       {300, 200},
       {249, top + 84},
       2,
       true,
       "entry_moved_to_set 2 102"},
      {"line below the last row", 2, false, 0, {300, 200}, {0, 455}, 4, true, "entry_moved_to_set 2 104"},
      {"line over the third row, scrolled",
       0,
       false,
       -42,
       {300, 200},
       {100, top + 84},
       3,
       true,
       "entry_moved_to_set 0 103"},
  };
  for (const auto& c : cases) {
    calls.clear();
    // This offset is negative when the list is scrolled down, so -42 means one row; it is set for
    // every case because the window keeps it from the case before.
    window->setProperty("sets_scroll", c.scroll);
    call("begin_drag", c.from, c.is_set, c.begin.x(), c.begin.y());
    // An update at the starting point moves nothing, so the next one alone decides where the drop
    // goes.
    call("update_drag", c.begin.x(), c.begin.y());
    call("update_drag", c.to.x(), c.to.y());
    EXPECT_EQ(read("drag_to").toInt(), c.drag_to) << c.what;
    EXPECT_EQ(read("drop_on_set").toBool(), c.on_set) << c.what;
    call("end_drag");
    // The whole list is compared, so a second callback would fail a case just as a missing one
    // would.
    EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(read("drag_from").toInt(), -1) << c.what;
  }
  // An end without a beginning only resets.
  calls.clear();
  call("end_drag");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(read("dragging").toBool());
}

// Refills the lists in the middle of a drag. What decides is whether the same rows are still in
// the same places, not whether their contents changed.
TEST_F(EditorTest, ADragOutlastsSetRowsKeptInPlaceAndEndsWhenRowsAreReplaced) {
  start(sample_sets(), sample_entries(), 2);
  const QPointF from = rect_of(items("set_grip")[0]).center();
  // A keystroke refills the set list with every set in its place, one row
  // updated: the grip under the pointer is still there, and so is the drag.
  press(from);
  move(from + QPointF(0, 6));
  auto typed = sample_sets();
  typed[0].name = "Staging!";
  typed[1].summary = "3 of 4";
  editor->set_sets(typed);
  render();
  EXPECT_TRUE(read("dragging").toBool());
  EXPECT_FALSE(items("ghost").empty());
  move(from + QPointF(0, 6 + 21));
  move(from + QPointF(0, 6 + 42 + 30));
  render();
  EXPECT_EQ(read("drag_to").toInt(), 2);
  release(from + QPointF(0, 6 + 42 + 30));
  EXPECT_EQ(calls, std::vector<std::string>{"set_reordered 0 2"});

  // Rows that come or go, or another set in a place, end it without a drop.
  auto shorter = sample_sets();
  shorter.pop_back();
  auto longer = sample_sets();
  longer.push_back({"0 of 0", "New", 4, false});
  auto other = sample_sets();
  // The number of rows stays the same here and only the id in the last place differs, so comparing
  // counts would not be enough to end the drag.
  other[2].id = 9;
  const struct {
    const char* what;
    std::vector<EditorSetRow> sets;
  } cases[] = {{"a set removed", shorter}, {"a set added", longer}, {"another set in a place", other}};
  for (const auto& c : cases) {
    // Puts the three sample sets back, as the case before left other rows behind; `from` then lies
    // on the first grip again.
    editor->set_sets(sample_sets());
    render();
    calls.clear();
    press(from);
    move(from + QPointF(0, 6));
    move(from + QPointF(0, 60));
    render();
    ASSERT_TRUE(read("dragging").toBool()) << c.what;
    editor->set_sets(c.sets);
    render();
    EXPECT_FALSE(read("dragging").toBool()) << c.what;
    EXPECT_TRUE(items("ghost").empty()) << c.what;
    EXPECT_TRUE(items("set_drop_line").empty()) << c.what;
    // The button is still down when the rows change. A drag that had survived would now be 94
    // below its start, about 2.2 rows, and the release would report a reorder.
    move(from + QPointF(0, 100));
    release(from + QPointF(0, 100));
    EXPECT_TRUE(calls.empty()) << c.what;
  }

  // A line's drag outlasts lines kept or updated in place, and ends when a
  // line comes or goes.
  const QPointF line = rect_of(items("entry_grip")[0]).center();
  press(line);
  move(line + QPointF(0, 6));
  move(line + QPointF(0, 60));
  ASSERT_TRUE(read("dragging").toBool());
  auto changed = sample_entries();
  changed[2].text = "10.0.0.1 changed.test";
  editor->set_entries(changed);
  render();
  EXPECT_TRUE(read("dragging").toBool());
  // 60 - 6 = 54 is just over one line of 52, so the line lands at 1.
  release(line + QPointF(0, 60));
  EXPECT_EQ(calls, std::vector<std::string>{"entry_reordered 0 1"});

  calls.clear();
  // The fixture only records callbacks, so the reorder reported above moved no row and `line`
  // still lies on the first line's grip.
  press(line);
  move(line + QPointF(0, 6));
  move(line + QPointF(0, 60));
  ASSERT_TRUE(read("dragging").toBool());
  // The line removed is the last one, not the one being dragged, and the drag ends all the same.
  changed.pop_back();
  editor->set_entries(changed);
  render();
  EXPECT_FALSE(read("dragging").toBool());
  release(line + QPointF(0, 60));
  EXPECT_TRUE(calls.empty());
}

// Beginning a drag is enough to show the ghost, without any update. Empty names and empty lines
// get a wording of their own, so that the ghost is never blank.
TEST_F(EditorTest, TheGhostNamesWhatIsDragged) {
  auto entries = sample_entries();
  entries[0].text = "127.0.0.1 " + std::string(80, 'a') + ".test";
  start(sample_sets(), entries, 2);
  const struct {
    int index;
    bool is_set;
    std::string shown;
  } cases[] = {{2, true, "Unnamed set"},
               {1, true, "Local"},
               {1, false, "Empty line"},
               {3, false, "10.0.0.9 api.local.test"}};
  for (const auto& c : cases) {
    call("begin_drag", c.index, c.is_set, 300.0, 200.0);
    render();
    EXPECT_EQ(text_of(item("ghost_label")), c.shown);
    call("end_drag");
  }
  call("begin_drag", 0, false, 300.0, 200.0);
  render();
  QQuickItem* label = item("ghost_label");
  // The label is 16 narrower than the ghost's 200, and the 95 characters of the first line are cut
  // to fit it.
  EXPECT_EQ(label->width(), 184);
  EXPECT_TRUE(label->property("truncated").toBool());
  call("end_drag");
}

}  // namespace
}  // namespace hosts_ui_qt::testing
