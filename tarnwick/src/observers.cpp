/*
 * Reacts to changes of appearance, focus and size, using the cells that the panel handle shares.
 * Focus and size events name a window by its native handle, and those for other windows are
 * dropped. Gaining focus clears `just_shown`, which until then keeps a loss of focus from hiding
 * the panel.
 */
#include "tarnwick/observers.hpp"

#include <cmath>

#include "hosts_base/stop.hpp"
#include "hosts_ui/panel_window.hpp"
#include "tarnwick/journal.hpp"
#include "tarnwick/press.hpp"

namespace tarnwick {
namespace {

// A change smaller than this in both directions is the shell's own resizing.
constexpr float kNoticeable = 2;

std::shared_ptr<hosts_ui::window::PanelWindow> if_it_is_the_panel(const PanelHandle& panel,
                                                                  NativeHandle window) {
  auto quick_access = panel.window();
  if (!quick_access || !window) return nullptr;
  // Either handle may be empty, and two empty ones must not count as a match.
  const NativeHandle own = quick_access->window().native_handle();
  if (!own || *own != *window) return nullptr;
  return quick_access;
}

}  // namespace

void follow_the_system_appearance(const PanelHandle& panel, const SettingsSlot& settings,
                                  const EditorSlot& editor, const std::function<bool()>& system_is_dark) {
  note("the system changed its appearance");
  const bool dark = system_is_dark();
  if (const auto quick_access = panel.window()) hosts_ui::window::dress_panel(*quick_access, dark);
  if (settings.window) settings.window->dress(dark);
  if (editor.window) editor.window->dress(dark);
}

void note_when_it_takes_focus(const PanelHandle& panel, NativeHandle window) {
  if (if_it_is_the_panel(panel, window)) *panel.cells().just_shown = false;
}

void hide_when_it_loses_focus(const PanelHandle& panel, NativeHandle window) {
  // A pinned panel stays, and so does one that has been shown but has not yet had focus.
  if (*panel.cells().pinned || *panel.cells().just_shown) return;
  if (const auto quick_access = if_it_is_the_panel(panel, window)) {
    if (!quick_access->hide()) hosts_base::stop("take the panel away");
  }
}

void note_size_when_dragged(const PanelHandle& panel, NativeHandle window) {
  const auto quick_access = if_it_is_the_panel(panel, window);
  if (!quick_access) return;
  const Size now = logical_size(quick_access->window());
  std::optional<Size>& applied = *panel.cells().applied_size;
  const auto near = [](float a, float b) { return std::fabs(a - b) < kNoticeable; };
  // With 300 by 400 applied, 301 by 401 is ignored. 300 by 460 becomes the applied size if the
  // least height is about 460, and otherwise is remembered, as is 340 by 400.
  if (applied && near(now.width, applied->width)) {
    if (near(now.height, applied->height)) return;
    // The panel grew to hold a report or notice box: its own doing too.
    if (near(now.height, quick_access->least_height())) {
      applied = now;
      return;
    }
  }
  *panel.cells().remembered_size = now;
}

}  // namespace tarnwick
