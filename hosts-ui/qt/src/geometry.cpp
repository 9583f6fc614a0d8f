/*
 * Flattens the geometry of the panel, the editor or the settings window into a map of named
 * lengths for the markup. Each overload lists its own window's lengths and passes them through
 * with_switch, which adds the switch's four. The keys are plain strings that the compiler cannot
 * check against the markup, so a key renamed here must be renamed there too.
 */
#include "hosts_ui_qt/geometry.hpp"

namespace hosts_ui_qt {
namespace {

// Takes the map by value, adds to that copy and returns it. A key already present would be
// overwritten, so no window may use these four names for lengths of its own.
QVariantMap with_switch(QVariantMap lengths, const hosts_ui::geometry::Switch& on_off) {
  lengths.insert({
      {"switch_width", on_off.width},
      {"switch_height", on_off.height},
      {"knob", on_off.knob},
      {"knob_inset", on_off.knob_inset},
  });
  return lengths;
}

}  // namespace

// Lengths that come from a call, such as frame() and list(0), are worked out now, so the map does
// not follow later changes to the geometry.
QVariantMap markup_geometry(const hosts_ui::geometry::Panel& panel, const hosts_ui::geometry::Switch& on_off) {
  return with_switch(
      {
          {"width", panel.width},
          {"bar", panel.bar},
          {"line", panel.line},
          {"row", panel.row},
          {"list_top", panel.list_top},
          {"list_bottom", panel.list_bottom},
          {"list_padding", panel.list(0)},
          {"frame", panel.frame()},
          {"cap", panel.cap},
          {"largest", panel.largest},
          {"set_left", panel.set_left},
          {"entry_left", panel.entry_left},
          {"row_right", panel.row_right},
          {"dot_x", panel.dot_x},
          {"dot", panel.dot},
          {"notice", panel.notice},
      },
      on_off);
}

// The same key can mean another length in another map: width here is the editor's, not the
// panel's.
QVariantMap markup_geometry(const hosts_ui::geometry::Editor& editor, const hosts_ui::geometry::Switch& on_off) {
  return with_switch(
      {
          {"least_width", editor.least_width},
          {"least_height", editor.least_height},
          {"width", editor.width},
          {"height", editor.height},
          {"set_pane", editor.set_pane},
          {"pane_padding", editor.pane_padding},
          {"pane_spacing", editor.pane_spacing},
          {"set_list_width", editor.set_list_width()},
          {"set_row", editor.set_row},
          {"set_row_gap", editor.set_row_gap},
          {"set_row_pitch", editor.set_row_pitch()},
          {"entry_row", editor.entry_row},
          {"entry_row_gap", editor.entry_row_gap},
      },
      on_off);
}

QVariantMap markup_geometry(const hosts_ui::geometry::Settings& settings,
                            const hosts_ui::geometry::Switch& on_off) {
  return with_switch(
      {
          {"least_width", settings.least_width},
          {"least_height", settings.least_height},
          {"width", settings.width},
          {"padding", settings.padding},
          {"left_column", settings.left_column},
          {"column_gap", settings.column_gap},
          {"rule", settings.rule},
          {"section_gap", settings.section_gap},
          {"separator_x", settings.separator_x()},
          {"right_column_x", settings.right_column_x()},
      },
      on_off);
}

}  // namespace hosts_ui_qt
