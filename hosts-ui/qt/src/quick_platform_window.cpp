/*
 * Reports a Qt window's handle, position, size and scale, and moves or resizes it. The reads
 * multiply Qt's device-independent units by the window's current device pixel ratio, while the
 * writes pass their numbers to Qt unscaled.
 */
#include "hosts_ui_qt/quick_platform_window.hpp"

#include <cmath>

namespace hosts_ui_qt {

using hosts_ui::window::PhysicalPoint;
using hosts_ui::window::PhysicalSize;

std::optional<std::uintptr_t> QuickPlatformWindow::native_handle() const {
  // winId() would make the native window; ask only once it exists.
  if (!has_native_window()) return std::nullopt;
  return static_cast<std::uintptr_t>(window_->winId());
}

PhysicalPoint QuickPlatformWindow::position() const {
  if (!window_) return {};
  const double scale = window_->devicePixelRatio();
  const QPoint at = window_->position();
  // At a ratio of 1.5, x = 101 gives 151.5 and becomes 152; lround() rounds halves away from zero,
  // so -101 becomes -152.
  return {static_cast<int>(std::lround(at.x() * scale)), static_cast<int>(std::lround(at.y() * scale))};
}

PhysicalSize QuickPlatformWindow::size() const {
  if (!window_) return {};
  const double scale = window_->devicePixelRatio();
  return {static_cast<int>(std::lround(window_->width() * scale)),
          static_cast<int>(std::lround(window_->height() * scale))};
}

double QuickPlatformWindow::scale_factor() const {
  if (!window_) return 1.0;
  return window_->devicePixelRatio();
}

// Has no effect before the native window exists. At a ratio of 1.5, a width of 400 set here reads
// back from size() as 600.
void QuickPlatformWindow::set_size(double width, double height) {
  if (!has_native_window()) return;
  window_->resize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

void QuickPlatformWindow::set_position(double x, double y) {
  if (!has_native_window()) return;
  window_->setPosition(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

}  // namespace hosts_ui_qt
