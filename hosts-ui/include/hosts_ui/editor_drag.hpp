#pragma once
// A drag in the editor window: a set row dragged to another place in the set
// list, a line dragged to another place among the chosen set's lines, or a
// line dragged onto a set row. The window keeps this state while the drag
// lasts and shows the ghost and the drop marks from it; a drop ends in at
// most one callback. All lengths are logical pixels in window coordinates.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "hosts_ui/editor_window.hpp"
#include "hosts_ui/geometry.hpp"

namespace hosts_ui::window {

// Row pitches (row height plus the gap to the next) and the width of the
// left pane, which starts at the window's left edge.
inline constexpr double set_row_pitch = geometry::table.editor.set_row_pitch();
inline constexpr double entry_row_pitch = geometry::table.editor.entry_row_pitch();
inline constexpr double set_pane_width = geometry::table.editor.set_pane;

struct EditorDrag {
  bool dragging = false;
  bool dragging_set = false;  // kept after the drop
  int drag_from = -1;
  int drag_to = -1;  // in the set list during a set drag or over the left pane, else among the lines
  bool drop_on_set = false;
  std::string ghost_label;  // kept after the drop
  double ghost_x = 0;
  double ghost_y = 0;
  double press_y = 0;
  friend bool operator==(const EditorDrag&, const EditorDrag&) = default;
};

// Where the set list's visible area starts in the window and how far its
// content is scrolled (0 at the top, negative when scrolled down).
struct SetListPlace {
  double top = 0;
  double scroll = 0;
};

struct SetReordered {
  int from = 0;
  int to = 0;
  friend bool operator==(const SetReordered&, const SetReordered&) = default;
};
struct EntryReordered {
  int from = 0;
  int to = 0;
  friend bool operator==(const EntryReordered&, const EntryReordered&) = default;
};
struct EntryMovedToSet {
  int entry = 0;
  int set_id = 0;
  friend bool operator==(const EntryMovedToSet&, const EntryMovedToSet&) = default;
};
using EditorDrop = std::variant<SetReordered, EntryReordered, EntryMovedToSet>;

// A grip was pulled past its threshold. A second start simply starts over.
void begin_drag(EditorDrag& drag, int index, bool is_set, double x, double y,
                std::span<const EditorSetRow> sets, std::span<const EditorEntryRow> entries);
// `entry_pitches` holds each line row's height plus the gap below it, when
// a row with a long note is taller than the others; empty when every row
// is one pitch apart.
void update_drag(EditorDrag& drag, double x, double y, std::size_t sets, std::size_t entries,
                 SetListPlace place, std::span<const double> entry_pitches = {});
// The callback a release would make, read before the state is reset.
std::optional<EditorDrop> drop_of(const EditorDrag& drag, std::span<const EditorSetRow> sets);
// Back to idle; the label and the kind of the last drag stay.
void reset_drag(EditorDrag& drag);

}  // namespace hosts_ui::window
