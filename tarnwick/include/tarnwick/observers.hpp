#pragma once
// What the shell does when the system's appearance changes, when a window
// takes or loses the keyboard, and when a window changes its size. Each
// looks at the panel only through its weak handle, and acts only on the
// notifications of the panel's own window.

#include <cstdint>
#include <functional>
#include <optional>

#include "tarnwick/cells.hpp"

namespace tarnwick {

// The window a notification is about, by its native handle.
using NativeHandle = std::optional<std::uintptr_t>;

void follow_the_system_appearance(const PanelHandle& panel, const SettingsSlot& settings,
                                  const EditorSlot& editor, const std::function<bool()>& system_is_dark);
void note_when_it_takes_focus(const PanelHandle& panel, NativeHandle window);
void hide_when_it_loses_focus(const PanelHandle& panel, NativeHandle window);
void note_size_when_dragged(const PanelHandle& panel, NativeHandle window);

}  // namespace tarnwick
