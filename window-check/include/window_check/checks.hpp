#pragma once
// What a screenshot of each window must show, checked by sampling its
// pixels where the window's layout puts things: the panel's rows and report,
// the editor's chosen set, the settings window's sections. Each check says
// in plain words what it found wrong; an empty list of faults is a pass.

#include <QImage>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts_ui/geometry.hpp"

namespace window_check {

// A window's place in the screenshot, in its pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One row of the panel's list as it must look.
enum class Row { SetOn, SetOff, LineOn, LineOff };

struct PanelSeen {
  std::vector<std::string> faults;
  int report_height = 0;  // 0 when the panel shows no report
  // Each expected row's vertical middle in the screenshot, or nothing for a
  // row the list shows only when scrolled.
  std::vector<std::optional<int>> row_middles;
};

// Each check samples where the windows' geometry table puts things, or
// where other lengths given in its place do.

// The panel with these rows, in order, and with or without an applied report
// under its header. Rows the list shows only when scrolled are not checked.
PanelSeen check_panel(const QImage& shot, Rect window, bool dark, std::span<const Row> rows, bool applied,
                      const hosts_ui::geometry::Panel& lengths = hosts_ui::geometry::table.panel);

// The editor with the set row at `chosen` (from 0) highlighted as the chosen
// one, and no other.
std::vector<std::string> check_editor(const QImage& shot, Rect window, bool dark, int chosen,
                                      const hosts_ui::geometry::Editor& lengths = hosts_ui::geometry::table.editor);

// The settings window: its two columns, their rules between sections, and a
// heading at the top of each column and under the right column's rule.
std::vector<std::string> check_settings(
    const QImage& shot, Rect window, bool dark,
    const hosts_ui::geometry::Settings& lengths = hosts_ui::geometry::table.settings);

}  // namespace window_check
