/*
 * Connects the panel window's callbacks to the panel's shared cells, its native window and the
 * press logic. The handlers capture a PanelHandle by value and ask it for the window when they
 * run, so a callback that arrives after the window has gone leaves the window alone.
 */
#include "tarnwick/panel_callbacks.hpp"

#include <algorithm>

#include "hosts_ui/panel_window.hpp"

namespace tarnwick {

void wire_pin(hosts_ui::window::PanelWindow& window, const PanelHandle& panel) {
  window.on_pin_clicked([panel] {
    const bool pinned = !*panel.cells().pinned;
    *panel.cells().pinned = pinned;
    const auto quick_access = panel.window();
    if (!quick_access) return;
    quick_access->set_pinned(pinned);
    if (const auto native = panel.native()) native->above_others(pinned);
  });
}

void wire_the_rest(hosts_ui::window::PanelWindow& window, const PanelHandle& panel, const Around& around,
                   Choices choices) {
  window.on_set_clicked([panel, around](int row) { press_handler(panel, around, row, false); });
  window.on_entry_clicked([panel, around](int row) { press_handler(panel, around, row, true); });
  window.on_settings_chosen(std::move(choices.settings));
  window.on_editor_chosen(std::move(choices.editor));
  window.on_quit_chosen(std::move(choices.quit));
  window.on_dragged([panel](float dx, float dy) {
    if (!panel.window()) return;
    if (const auto native = panel.native()) native->nudge(dx, dy);
  });
}

void press_handler(const PanelHandle& panel, const Around& around, int row, bool is_entry) {
  const auto quick_access = panel.window();
  if (!quick_access) return;
  // The rows are rebuilt from the current configuration, so the row number is resolved against the
  // sets as they stand now.
  const auto model = hosts_ui::panel::Panel::of(sets_of(*around.configuration));
  // A negative row becomes 0 before the cast: -1 means the first row instead of a huge index.
  const auto position = static_cast<std::size_t>(std::max(row, 0));
  if (position >= model.rows.size()) return;
  const auto& pressed = model.rows[position];
  const auto report = around.press(pressed.set, is_entry, pressed.entry);
  hosts_ui::window::show_report(*quick_access, report);
}

}  // namespace tarnwick
