// The two looks of the icon, read back pixel by pixel.

#include <gtest/gtest.h>

#include "hosts_tray/looks.hpp"

namespace hosts_tray::looks {
namespace {

TEST(Looks, OnIsAFilledTrackWithAnEmptyKnobOnTheRight) {
  const Look look = for_state(false);
  EXPECT_EQ(look.fallback_title, "\u25c9");
  for (const Mask* mask : {&look.small, &look.large}) {
    // The pixels in one unit of the 16-unit grid, 1 or 2, so the same points are probed at both
    // sizes: 11 * u is 11, then 22.
    const int u = mask->side / 16;
    EXPECT_EQ(mask->at(4 * u, 8 * u), 255) << "the track is filled left of the knob";
    EXPECT_EQ(mask->at(11 * u, 8 * u), 0) << "the knob is left empty";
    EXPECT_EQ(mask->at(8 * u, 2 * u), 0) << "nothing above the track";
    EXPECT_EQ(mask->at(0, 8 * u), 0) << "the track is centred, 1 off the edge";
  }
  EXPECT_EQ(look.small.side, 16);
  EXPECT_EQ(look.large.side, 32);
}

TEST(Looks, OffIsAnOutlineWithAFilledKnobOnTheLeft) {
  const Look look = for_state(true);
  EXPECT_EQ(look.fallback_title, "\u25cb");
  for (const Mask* mask : {&look.small, &look.large}) {
    const int u = mask->side / 16;
    EXPECT_EQ(mask->at(5 * u, 8 * u), 255) << "the knob is filled";
    EXPECT_EQ(mask->at(11 * u, 8 * u), 0) << "the track's inside is empty";
    EXPECT_GT(mask->at(11 * u, 4 * u), 100) << "the outline's top edge";
    // The track spans rows 4 to 12 in units, so its last pixel row is 12 * u - 1, which is 11 or
    // 23; row 12 * u lies wholly outside. The bound of 100 leaves room for partly covered edge
    // pixels.
    EXPECT_GT(mask->at(11 * u, 12 * u - 1), 100) << "the outline's bottom edge";
  }
}

}  // namespace
}  // namespace hosts_tray::looks
