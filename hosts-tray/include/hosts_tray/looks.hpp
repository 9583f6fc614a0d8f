#pragma once
// The status item's two looks, drawn here rather than shipped: a small
// switch, on while anything is in force and off otherwise, as coverage
// masks in one ink that the tray colours as it likes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace hosts_tray::looks {

struct Mask {
  int side = 0;                     // width and height in pixels
  std::vector<std::uint8_t> alpha;  // row by row, 0 empty to 255 covered

  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y * side + x)]; }
};

struct Look {
  Mask small;  // 16 by 16
  Mask large;  // 32 by 32
  std::string_view fallback_title;
};

// The on switch (a filled track, its knob near the right end left empty)
// when something is in force; the off switch (the track's outline, a filled
// knob near the left end) when nothing is.
Look for_state(bool nothing_in_force);

Mask draw_switch(bool on, int side);

}  // namespace hosts_tray::looks
