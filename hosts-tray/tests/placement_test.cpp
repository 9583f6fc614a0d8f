// Where the panel drops under the icon.

#include <gtest/gtest.h>

#include <vector>

#include "hosts_tray/placement.hpp"

namespace hosts_tray::placement {
namespace {

// The two screens share the edge at x 1440, and each gives up its top 25 points: 900 - 25 = 875
// and 1080 - 25 = 1055.
const Screen kLaptop{{0, 0, 1440, 900}, {0, 25, 1440, 875}};
const Screen kRightOfIt{{1440, 0, 1920, 1080}, {1440, 25, 1920, 1055}};

TEST(Placement, UnderTheIconAndOnItsScreen) {
  struct Case {
    const char* what;
    std::optional<Rect> icon;
    Size panel;
    std::vector<Screen> screens;
    Rect place;
  };
  // In the first case the icon's centre is 700 + 12 = 712, so x is 712 - 160 = 552, and y is 0 +
  // 24 + 4 = 28. At the right edge 1412 - 160 = 1252 would end at 1572, past 1440, so x becomes
  // 1440 - 320 = 1120. The last case gives the same place because assumed_area equals the laptop's
  // visible part.
  const Case cases[] = {
      {"centred under the icon", Rect{700, 0, 24, 24}, {320, 292}, {kLaptop}, {552, 28, 320, 292}},
      {"pushed left at the right edge", Rect{1400, 0, 24, 24}, {320, 292}, {kLaptop}, {1120, 28, 320, 292}},
      {"kept off the left edge", Rect{10, 0, 24, 24}, {320, 292}, {kLaptop}, {0, 28, 320, 292}},
      {"too tall below: above the icon", Rect{700, 600, 24, 24}, {320, 500}, {kLaptop}, {552, 96, 320, 500}},
      {"too tall both ways: bottom on the visible bottom",
       Rect{700, 300, 24, 24},
       {320, 700},
       {kLaptop},
       {552, 200, 320, 700}},
      {"never above the visible top", Rect{700, 0, 24, 24}, {320, 1000}, {kLaptop}, {552, 25, 320, 1000}},
      {"the screen holding the icon's top centre",
       Rect{3300, 0, 24, 24},
       {320, 292},
       {kLaptop, kRightOfIt},
       {3040, 28, 320, 292}},
      {"an icon off every screen: the first",
       Rect{-500, 0, 24, 24},
       {320, 292},
       {kRightOfIt, kLaptop},
       {1440, 28, 320, 292}},
      {"no icon rectangle", std::nullopt, {320, 292}, {kLaptop}, {0, 28, 320, 292}},
      {"no screens", Rect{1400, 0, 24, 24}, {320, 292}, {}, {1120, 28, 320, 292}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(under_the_icon(c.icon, c.panel, c.screens), c.place) << c.what;
  }
}

TEST(Placement, TheScreenEdgesAreHalfOpen) {
  // The icon's centre on the second screen's left edge belongs to it.
  const Rect icon{1428, 0, 24, 24};
  // The centre is 1428 + 12 = 1440, which is not below the first screen's right edge but does meet
  // the second's left edge.
  EXPECT_EQ(usable_area(icon, std::vector{kLaptop, kRightOfIt}), kRightOfIt.visible);
}

}  // namespace
}  // namespace hosts_tray::placement
