/*
 * Asks the X server named by the environment whether its default screen has a system tray and
 * where a window lies; both functions open and close their own connection.
 */
#include "window_check/display.hpp"

#include <X11/Xlib.h>

namespace window_check {

std::expected<bool, std::string> display_has_tray() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::unexpected("the display cannot be opened");
  // A tray owns a selection named after its screen, such as _NET_SYSTEM_TRAY_S0 for screen 0.
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
  XCloseDisplay(display);
  return owned;
}

std::expected<Rect, std::string> place_of(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::unexpected("the display cannot be opened");
  XWindowAttributes attributes;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes place a window within its parent, perhaps a frame, so its origin is translated
  // to the root window.
  const bool known = XGetWindowAttributes(display, window, &attributes) &&
                     XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XCloseDisplay(display);
  if (!known) return std::unexpected("there is no such window");
  return Rect{x, y, attributes.width, attributes.height};
}

}  // namespace window_check
