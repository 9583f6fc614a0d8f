// The status item's ink: light on a dark tray, dark on a light one, with the
// look's coverage as its alpha.

#include <gtest/gtest.h>

#include <QColor>

#include "hosts_tray/looks.hpp"
#include "hosts_tray_qt/tray_shell.hpp"

namespace hosts_tray_qt {
namespace {

TEST(TrayInk, FollowsTheDesktopsLook) {
  const hosts_tray::looks::Mask mask = hosts_tray::looks::for_state(false).small;
  for (const bool dark : {false, true}) {
    const QImage image = image_of(mask, dark);
    ASSERT_EQ(image.width(), mask.side);
    int inked = 0;
    for (int y = 0; y < mask.side; ++y) {
      for (int x = 0; x < mask.side; ++x) {
        const QColor pixel = image.pixelColor(x, y);
        ASSERT_EQ(pixel.alpha(), mask.at(x, y)) << x << ", " << y;
        if (pixel.alpha() == 0) continue;
        ++inked;
        if (dark) {
          EXPECT_GT(pixel.lightness(), 200) << "light ink on a dark tray";
        } else {
          EXPECT_LT(pixel.lightness(), 60) << "dark ink on a light tray";
        }
      }
    }
    EXPECT_GT(inked, 20) << "the switch is drawn";
  }
}

}  // namespace
}  // namespace hosts_tray_qt
