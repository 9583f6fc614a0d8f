/*
 * Finds the panel's rectangle in two steps: usable_area picks the screen by the icon, then
 * under_the_icon places the panel and corrects each axis separately.
 */
#include "hosts_tray/placement.hpp"

namespace hosts_tray::placement {
namespace {

constexpr float kGap = 4;

bool holds(const Rect& frame, float x, float y) {
  return x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
}

}  // namespace

Rect usable_area(const Rect& icon, std::span<const Screen> screens) {
  if (screens.empty()) return assumed_area;
  const float centre = icon.x + icon.width / 2;
  for (const Screen& screen : screens) {
    if (holds(screen.frame, centre, icon.y)) return screen.visible;
  }
  return screens.front().visible;
}

Rect under_the_icon(std::optional<Rect> icon_place, Size panel, std::span<const Screen> screens) {
  const Rect icon = icon_place.value_or(unknown_icon);
  const Rect area = usable_area(icon, screens);
  const float left = area.x;
  const float top = area.y;
  const float right = area.x + area.width;
  const float bottom = area.y + area.height;

  float x = icon.x + icon.width / 2 - panel.width / 2;
  if (x + panel.width > right) x = right - panel.width;
  // Tested after the right edge, so a panel wider than the area lines up on the left.
  if (x < left) x = left;

  const float below = icon.y + icon.height + kGap;
  float y = below;
  if (below + panel.height > bottom) {
    const float above = icon.y - kGap - panel.height;
    // With the icon at y 600, a panel 500 high and the bottom at 900, below is 628 and would end
    // at 1128, so above, 600 - 4 - 500 = 96, is taken.
    y = above >= top ? above : bottom - panel.height;
  }
  if (y < top) y = top;
  return {x, y, panel.width, panel.height};
}

}  // namespace hosts_tray::placement
