#pragma once
// What the demo asks of the X display named by DISPLAY.

#include <expected>
#include <string>

#include "window_check/checks.hpp"

namespace window_check {

// Whether the display has a system tray: some client owns the tray
// selection of its default screen.
std::expected<bool, std::string> display_has_tray();

// Where a window's own area lies on the screen, without the frame that a
// window manager puts around it.
std::expected<Rect, std::string> place_of(unsigned long window);

}  // namespace window_check
