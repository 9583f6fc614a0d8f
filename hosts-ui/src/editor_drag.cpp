/*
 * Turns pointer movement during a drag into a target row and finally into the drop it stands for.
 * One EditorDrag carries the state: begin_drag records the grabbed row and the press point,
 * update_drag works out the target from them, and drop_of reads the result without changing it.
 * Call drop_of before reset_drag, which clears the flag that drop_of checks first.
 */
#include "hosts_ui/editor_drag.hpp"

#include <algorithm>
#include <cmath>

#include "hosts_ui/editor.hpp"

namespace hosts_ui::window {

namespace {

// Into [0, count − 1]; an empty list gives 0.
int clamped(double position, std::size_t count) {
  // Subtracting as a double makes an empty list give −1 instead of wrapping round, and the outer
  // max then lifts it to 0.
  const double last = static_cast<double>(count) - 1;
  return static_cast<int>(std::max(0.0, std::min(position, last)));
}

// Whole pitches travelled since the drag began, halves away from zero.
double steps(double y, double press_y, double pitch) {
  return std::round((y - press_y) / pitch);
}

// The line row that the dragged row's middle has reached: the pointer moved
// by `moved` from the press, taken as made half a pitch into the row.
int entry_reached(int from, double moved, std::span<const double> pitches) {
  // There must be at least one pitch, or std::clamp gets an upper bound below its lower one;
  // update_drag checks this.
  const auto count = pitches.size();
  const auto start = static_cast<std::size_t>(std::clamp(from, 0, static_cast<int>(count) - 1));
  double top = 0;
  for (std::size_t row = 0; row < start; ++row) top += pitches[row];
  // With pitches 40, 60, 40 and `from` 1, `top` is 40 and row 1 ends at 100, so row 2 is the
  // target once `reached` is 100.
  const double reached = top + entry_row_pitch / 2 + moved;
  double edge = 0;
  for (std::size_t row = 0; row < count; ++row) {
    edge += pitches[row];
    if (reached < edge) return static_cast<int>(row);
  }
  return static_cast<int>(count) - 1;
}

}  // namespace

void begin_drag(EditorDrag& drag, int index, bool is_set, double x, double y,
                std::span<const EditorSetRow> sets, std::span<const EditorEntryRow> entries) {
  drag.dragging = true;
  drag.dragging_set = is_set;
  drag.drag_from = index;
  drag.drag_to = index;
  drag.drop_on_set = is_set;
  drag.press_y = y;
  drag.ghost_x = x;
  drag.ghost_y = y;
  const auto at = static_cast<std::size_t>(index);
  if (is_set) {
    drag.ghost_label = editor::set_label(index >= 0 && at < sets.size() ? sets[at].name : std::string());
  } else {
    drag.ghost_label = index >= 0 && at < entries.size() ? entries[at].text : "";
  }
}

void update_drag(EditorDrag& drag, double x, double y, std::size_t sets, std::size_t entries,
                 SetListPlace place, std::span<const double> entry_pitches) {
  drag.ghost_x = x;
  drag.ghost_y = y;
  // Steps count from the row first grabbed, not from the last target, so repeated moves don't add
  // up.
  if (drag.dragging_set) {
    drag.drop_on_set = true;
    drag.drag_to = clamped(drag.drag_from + steps(y, drag.press_y, set_row_pitch), sets);
  } else if (x < set_pane_width) {
    drag.drop_on_set = true;
    drag.drag_to = clamped(std::floor((y - place.top - place.scroll) / set_row_pitch), sets);
  } else if (!entry_pitches.empty() && entry_pitches.size() == entries) {
    drag.drop_on_set = false;
    drag.drag_to = entry_reached(drag.drag_from, y - drag.press_y, entry_pitches);
  } else {
    drag.drop_on_set = false;
    drag.drag_to = clamped(drag.drag_from + steps(y, drag.press_y, entry_row_pitch), entries);
  }
}

std::optional<EditorDrop> drop_of(const EditorDrag& drag, std::span<const EditorSetRow> sets) {
  if (!drag.dragging) return std::nullopt;
  if (drag.dragging_set) {
    if (drag.drag_to == drag.drag_from) return std::nullopt;
    return SetReordered{drag.drag_from, drag.drag_to};
  }
  if (!drag.drop_on_set) {
    if (drag.drag_to == drag.drag_from) return std::nullopt;
    return EntryReordered{drag.drag_from, drag.drag_to};
  }
  // An empty list clamps to 0 as well, so the target still needs checking against the sets.
  if (drag.drag_to < 0 || static_cast<std::size_t>(drag.drag_to) >= sets.size()) return std::nullopt;
  return EntryMovedToSet{drag.drag_from, sets[static_cast<std::size_t>(drag.drag_to)].id};
}

void reset_drag(EditorDrag& drag) {
  drag.dragging = false;
  drag.drag_from = -1;
  drag.drag_to = -1;
  drag.drop_on_set = false;
}

}  // namespace hosts_ui::window
