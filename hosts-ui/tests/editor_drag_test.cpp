/*
 * Checks how a drag in the editor turns pointer positions into a drop. A drag runs through
 * `begin_drag`, any number of `update_drag` calls and then `drop_of`, with `reset_drag` ending it;
 * all of them work on one `EditorDrag` value. Rows moved within their own list are placed by
 * distance from the press, while a line over the left pane is placed by the pointer's absolute
 * position. The fixtures below are shared and never changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/editor_drag.hpp"

namespace {

using hosts_ui::window::EditorDrag;
using hosts_ui::window::EditorDrop;
using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;
using hosts_ui::window::EntryMovedToSet;
using hosts_ui::window::EntryReordered;
using hosts_ui::window::SetListPlace;
using hosts_ui::window::SetReordered;

// Three sets and four lines make 2 and 3 the last valid indexes, which is where drags far below
// are clamped. The middle set has no name and an id of -1, covering both the fallback label and an
// id that did not fit.
const std::vector<EditorSetRow> sets = {
    {"1 of 1", "web", 7, true},
    {"0 of 0", "", -1, false},
    {"0 of 2", "db", 12, false},
};
const std::vector<EditorEntryRow> entries = {
    {"10.0.0.1 a.test", "", true},
    {"", "", false},
    {"# c", "", false},
    {"10.0.0.4 d.test", "", false},
};

// One drag started at (x0, y0) on row `from`, moved to (x, y) and released.
struct Case {
  const char* what;
  bool is_set;
  int from;
  double x0, y0, x, y;
  // The top of the set list, then its scroll offset, which is negative once scrolled down. Cases
  // that never put a line over the left pane leave it at the default.
  SetListPlace place;
  int to;
  // True for every drag of a set, wherever the pointer goes, as well as for a line over the left
  // pane.
  bool on_set;
  // Empty when the row would land where it started. A line dropped on a set always gives a value,
  // even on set 7, the one already chosen.
  std::optional<EditorDrop> drop;
};

// In a row's own list the distance is rounded to the nearest pitch, halves away from zero: 21 / 42
// = 0.5 moves one row, 20.9 / 42 moves none. Over the left pane the row is rounded down instead: y
// 81.9 gives 41.9 / 42, still row 0. With a scroll of -84, y 41 gives (41 - 40 + 84) / 42, just
// over 2, so row 2. Both results are clamped to the list.
TEST(EditorDrag, TheDropPlaceFollowsThePointer) {
  const Case cases[] = {
      // Set rows count whole pitches of 42 from where the drag began.
      {"set, under half a pitch", true, 1, 20, 100, 20, 120.9, {}, 1, true, std::nullopt},
      {"set, half a pitch down", true, 1, 20, 100, 20, 121, {}, 2, true, SetReordered{1, 2}},
      {"set, half a pitch up", true, 1, 20, 100, 20, 79, {}, 0, true, SetReordered{1, 0}},
      {"set, 1.49 pitches", true, 0, 20, 100, 20, 100 + 1.49 * 42, {}, 1, true, SetReordered{0, 1}},
      {"set, far below", true, 0, 20, 100, 900, 5000, {}, 2, true, SetReordered{0, 2}},
      {"set, far above", true, 2, 20, 100, 20, -5000, {}, 0, true, SetReordered{2, 0}},
      // Lines in their own list count pitches of 52.
      {"line, under half a pitch", false, 1, 280, 300, 280, 325.9, {}, 1, false, std::nullopt},
      {"line, half a pitch down", false, 1, 280, 300, 280, 326, {}, 2, false, EntryReordered{1, 2}},
      {"line, half a pitch up", false, 1, 280, 300, 280, 274, {}, 0, false, EntryReordered{1, 0}},
      {"line, far below", false, 0, 280, 300, 600, 9000, {}, 3, false, EntryReordered{0, 3}},
      {"line, at x 250 is still its own list", false, 2, 280, 300, 250, 300, {}, 2, false, std::nullopt},
      // Over the left pane a line names the set row under the pointer.
      {"line onto the first set row", false, 2, 280, 300, 100, 40, {40, 0}, 0, true, EntryMovedToSet{2, 7}},
      {"line onto the third set row",
       false,
       2,
       280,
       300,
       249.9,
       124,
       {40, 0},
       2,
       true,
       EntryMovedToSet{2, 12}},
      {"just above the second row", false, 0, 280, 300, 10, 81.9, {40, 0}, 0, true, EntryMovedToSet{0, 7}},
      {"line above the list", false, 3, 280, 300, 10, 5, {40, 0}, 0, true, EntryMovedToSet{3, 7}},
      {"line below the last row", false, 3, 280, 300, 10, 700, {40, 0}, 2, true, EntryMovedToSet{3, 12}},
      {"scrolled by two rows", false, 1, 280, 300, 10, 41, {40, -84}, 2, true, EntryMovedToSet{1, 12}},
      {"a row whose id is too large", false, 1, 280, 300, 10, 90, {40, 0}, 1, true, EntryMovedToSet{1, -1}},
  };
  for (const auto& c : cases) {
    EditorDrag drag;
    hosts_ui::window::begin_drag(drag, c.from, c.is_set, c.x0, c.y0, sets, entries);
    // A first update at the press point itself must leave the row in place, so a click without
    // movement cannot reorder anything.
    hosts_ui::window::update_drag(drag, c.x0, c.y0, sets.size(), entries.size(), c.place);
    EXPECT_EQ(drag.drag_to, c.from) << c.what;
    hosts_ui::window::update_drag(drag, c.x, c.y, sets.size(), entries.size(), c.place);
    EXPECT_EQ(drag.drag_to, c.to) << c.what;
    EXPECT_EQ(drag.drop_on_set, c.on_set) << c.what;
    // The ghost follows the pointer exactly, even where the row index has been clamped.
    EXPECT_EQ(drag.ghost_x, c.x) << c.what;
    EXPECT_EQ(drag.ghost_y, c.y) << c.what;
    EXPECT_EQ(hosts_ui::window::drop_of(drag, sets), c.drop) << c.what;
  }
}

// The distance is taken from the press at y 200, not from the last update: 310 - 200 = 110, and
// 110 / 52 rounds to 2. Measured from the detour at y 60 it would be 250 / 52, clamped to row 3.
TEST(EditorDrag, ALineTakenToTheLeftAndBackIsReorderedByItsVerticalDistance) {
  EditorDrag drag;
  hosts_ui::window::begin_drag(drag, 0, false, 300, 200, sets, entries);
  hosts_ui::window::update_drag(drag, 100, 60, sets.size(), entries.size(), {40, 0});
  EXPECT_TRUE(drag.drop_on_set);
  hosts_ui::window::update_drag(drag, 260, 310, sets.size(), entries.size(), {40, 0});
  EXPECT_FALSE(drag.drop_on_set);
  EXPECT_EQ(drag.drag_to, 2);
  EXPECT_EQ(hosts_ui::window::drop_of(drag, sets), EditorDrop(EntryReordered{0, 2}));
}

TEST(EditorDrag, EmptyListsAndIdleDragsDropNothing) {
  EditorDrag drag;
  EXPECT_EQ(hosts_ui::window::drop_of(drag, sets), std::nullopt);
  hosts_ui::window::reset_drag(drag);
  EXPECT_EQ(drag, EditorDrag{});

  // A line over a pane without sets lands on row 0, which does not exist.
  hosts_ui::window::begin_drag(drag, 0, false, 300, 200, {}, entries);
  // With a count of 0 the row still comes out as 0 rather than -1, so it is `drop_of` that has to
  // notice there is no such set.
  hosts_ui::window::update_drag(drag, 100, 300, 0, entries.size(), {40, 0});
  EXPECT_EQ(drag.drag_to, 0);
  EXPECT_EQ(hosts_ui::window::drop_of(drag, {}), std::nullopt);
}

// An index outside the list is accepted: a set falls back to "Unnamed set", just like one with an
// empty name, and a line gives an empty label. The reset clears the positions and flags but keeps
// `ghost_label` and `dragging_set`, so the ghost can still be drawn after the drop.
TEST(EditorDrag, TheGhostNamesWhatIsDraggedAndOutlivesTheDrop) {
  const struct {
    int index;
    bool is_set;
    std::string label;
  } cases[] = {
      {0, true, "web"},
      {1, true, "Unnamed set"},
      {9, true, "Unnamed set"},
      {-1, true, "Unnamed set"},
      {0, false, "10.0.0.1 a.test"},
      {1, false, ""},
      {4, false, ""},
  };
  for (const auto& c : cases) {
    EditorDrag drag;
    hosts_ui::window::begin_drag(drag, c.index, c.is_set, 5, 6, sets, entries);
    EXPECT_TRUE(drag.dragging);
    EXPECT_EQ(drag.drag_from, c.index);
    EXPECT_EQ(drag.press_y, 6);
    EXPECT_EQ(drag.ghost_label, c.label) << c.index << c.is_set;
    hosts_ui::window::reset_drag(drag);
    EXPECT_FALSE(drag.dragging);
    EXPECT_EQ(drag.drag_from, -1);
    EXPECT_EQ(drag.drag_to, -1);
    EXPECT_FALSE(drag.drop_on_set);
    EXPECT_EQ(drag.dragging_set, c.is_set);
    EXPECT_EQ(drag.ghost_label, c.label);
  }
}

}  // namespace
