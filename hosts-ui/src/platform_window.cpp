/*
 * Turns a window's physical pixels into logical lengths by dividing by its scale factor.
 */
#include "hosts_ui/platform_window.hpp"

namespace hosts_ui::window {

double logical_length(int physical, const PlatformWindow& window) {
  // A scale of zero or less counts as 1; at scale 2, 300 pixels give 150.
  const double scale = window.scale_factor() > 0 ? window.scale_factor() : 1.0;
  return physical / scale;
}

LogicalSize logical_extent(const PlatformWindow& window) {
  const PhysicalSize physical = window.size();
  return {logical_length(physical.width, window), logical_length(physical.height, window)};
}

}  // namespace hosts_ui::window
