#pragma once
// The windows' geometry: one table of the lengths that lay out the panel,
// the editor and the settings window, in logical pixels. The window helpers,
// the status item's panel, the screenshot checks and the markup all read
// these values; each window's markup gets its own part of the table.

#include <cstddef>

namespace hosts_ui::geometry {

// The on/off switch that every window draws.
struct Switch {
  float width;
  float height;
  float knob;        // as wide as high
  float knob_inset;  // between the knob and the track's edge
};

struct Panel {
  float width;        // the least width, and the width the panel opens at
  float bar;          // the header bar and the footer bar
  float line;         // a separator line
  float row;          // one row of the list
  float list_top;     // the list's padding above its first row
  float list_bottom;  // and below its last
  float cap;          // the least height is never more; the list scrolls beyond
  float largest;      // the size the person may give the window, either way
  float set_left;     // a set row's padding on the left
  float entry_left;   // an entry row's padding on the left
  float row_right;    // a row's padding on the right; the switch, or the
                      // dot's cell of a set row, ends there
  float dot_x;        // the set row's dot, inside a cell as large as a switch
  float dot;
  float notice;       // the notice box

  // The rows' heights with the list's padding.
  constexpr float list(std::size_t rows) const { return row * static_cast<float>(rows) + list_top + list_bottom; }
  // What the window holds besides the list: both bars and both lines.
  constexpr float frame() const { return 2 * bar + 2 * line; }
};

struct Editor {
  float least_width;
  float least_height;
  float width;   // the width the window opens at
  float height;  // the height it opens at
  float set_pane;       // the set list's pane at the left edge
  float pane_padding;   // around the pane's column
  float pane_spacing;   // between the pane's heading, list and buttons
  float set_row;
  float set_row_gap;    // between two set rows
  float entry_row;      // a line row without a note
  float entry_row_gap;  // between two line rows

  constexpr float set_list_width() const { return set_pane - 2 * pane_padding; }
  constexpr float set_row_pitch() const { return set_row + set_row_gap; }
  constexpr float entry_row_pitch() const { return entry_row + entry_row_gap; }
};

struct Settings {
  float least_width;
  float least_height;
  float width;        // the width the window opens at
  float padding;      // around the two columns
  float left_column;  // the left column's width
  float column_gap;   // between a column and the line between them
  float rule;         // the line between the columns
  float section_gap;  // between two parts of a column
  // The height the window asks for: the left column's, with or without the
  // command-line section, or the places' and the removal stage's, whichever
  // is more, and the padding.
  float left_with_command_line;
  float left_without_command_line;
  float place;        // one row of the places list
  float places_rest;  // the places' heading, rule and removal heading with their gaps
  float not_asked;    // the removal stage's block
  float asked;
  float said;

  constexpr float separator_x() const { return padding + left_column + column_gap; }
  constexpr float right_column_x() const { return separator_x() + rule + column_gap; }
};

struct Table {
  Switch on_off;
  Panel panel;
  Editor editor;
  Settings settings;
};

inline constexpr Table table{
    .on_off = {.width = 34, .height = 20, .knob = 16, .knob_inset = 2},
    .panel =
        {
            .width = 320,
            .bar = 34,
            .line = 1,
            .row = 30,
            .list_top = 4,
            .list_bottom = 8,
            .cap = 520,
            .largest = 100000,
            .set_left = 12,
            .entry_left = 22,
            .row_right = 12,
            .dot_x = 22,
            .dot = 8,
            .notice = 26,
        },
    .editor =
        {
            .least_width = 560,
            .least_height = 340,
            .width = 700,
            .height = 460,
            .set_pane = 250,
            .pane_padding = 10,
            .pane_spacing = 6,
            .set_row = 40,
            .set_row_gap = 2,
            .entry_row = 48,
            .entry_row_gap = 4,
        },
    .settings =
        {
            .least_width = 560,
            .least_height = 320,
            .width = 660,
            .padding = 16,
            .left_column = 300,
            .column_gap = 16,
            .rule = 1,
            .section_gap = 14,
            .left_with_command_line = 406,
            .left_without_command_line = 316,
            .place = 34,
            .places_rest = 46,
            .not_asked = 74,
            .asked = 330,
            .said = 176,
        },
};

}  // namespace hosts_ui::geometry
