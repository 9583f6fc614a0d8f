#pragma once
// Where the panel drops: under the status item's icon, kept on the screen
// that holds the icon, inside the part of it that windows may use. Desktop
// coordinates in logical points, origin at the top left, y growing down.

#include <optional>
#include <span>

namespace hosts_tray::placement {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Screen {
  Rect frame;    // the whole screen
  Rect visible;  // without the bars that windows may not cover
  friend bool operator==(const Screen&, const Screen&) = default;
};

// The rectangle taken for an icon whose place nobody can tell.
inline constexpr Rect unknown_icon{0, 0, 24, 24};
// The usable area assumed when there are no screens to ask.
inline constexpr Rect assumed_area{0, 25, 1440, 900 - 25};

// The usable area of the screen that holds the icon's top centre, else of
// the first screen; `assumed_area` without screens.
Rect usable_area(const Rect& icon, std::span<const Screen> screens);

// The panel's rectangle: centred under the icon, pushed left to stay on the
// screen, above the icon when it does not fit below, never above the top.
Rect under_the_icon(std::optional<Rect> icon, Size panel, std::span<const Screen> screens);

}  // namespace hosts_tray::placement
