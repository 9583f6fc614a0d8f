// The toolkit side under the offscreen platform: the native steps on a real
// toolkit window, and where the appearance is read from.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>
#include <thread>

#include "hosts_testing/testing.hpp"
#include "tarnwick_qt/appearance.hpp"
#include "tarnwick_qt/native_window.hpp"

namespace tarnwick_qt {
namespace {

// Made at the first call and shared by the tests after it. The count and the words are static
// because QGuiApplication keeps referring to them for its whole life.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "tarnwick_qt_tests";
  static char* argv[] = {name, nullptr};
  // No display is needed, nor any other test's.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform is chosen in this constructor, so the variable has to be set before it.
  static QGuiApplication app(argc, argv);
  return app;
}

TEST(NativeWindow, DoesNothingUntilTheWindowExists) {
  application();
  QQuickWindow window;
  QtNativeWindow native(&window);
  EXPECT_FALSE(native.exists());
  native.looks_frameless_but_is_a_window(320, 112);
  native.above_others(true);
  native.place(40, 50);
  // Compared with an untouched window, so the test need not know the toolkit's default flags.
  EXPECT_EQ(window.flags(), QQuickWindow().flags());
  EXPECT_EQ(window.minimumSize(), QSize(0, 0));
}

TEST(NativeWindow, AFramelessToolWindowThatFloatsWhilePinned) {
  application();
  QQuickWindow window;
  QtNativeWindow native(&window);
  window.show();
  ASSERT_TRUE(native.exists());
  EXPECT_TRUE(native.is_visible());

  // The half shows the rounding: 112.5 becomes a least height of 113, where cutting it off would
  // give 112.
  native.looks_frameless_but_is_a_window(320, 112.5f);
  // Window types share bits, Qt::Tool containing those of a dialog and a popup, so the type is
  // masked out and compared whole.
  EXPECT_EQ(window.flags() & Qt::WindowType_Mask, Qt::Tool) << "a tool window: no taskbar entry, no popup";
  EXPECT_TRUE(window.flags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.minimumSize(), QSize(320, 113));

  native.above_others(true);
  EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);
  native.looks_frameless_but_is_a_window(320, 112);
  EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint) << "shaping again keeps the level";
  native.above_others(false);
  EXPECT_FALSE(window.flags() & Qt::WindowStaysOnTopHint);

  native.place(40, 50);
  EXPECT_EQ(window.position(), QPoint(40, 50));
  native.nudge(10, 5);
  EXPECT_EQ(window.position(), QPoint(50, 55)) << "10 right and 5 down";
  window.hide();
  EXPECT_FALSE(native.is_visible());
}

TEST(Appearance, TheOverrideComesFirst) {
  application();
  // No session bus, so no portal: the palette decides without the override.
  const hosts_testing::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  {
    const hosts_testing::ScopedEnv dark("TARNWICK_APPEARANCE", "dark");
    EXPECT_TRUE(tarnwick::system_is_dark());
  }
  {
    const hosts_testing::ScopedEnv light("TARNWICK_APPEARANCE", "light");
    EXPECT_FALSE(tarnwick::system_is_dark());
  }
  // An unknown word counts as no override, and without a portal the palette decides: dark when the
  // window colour's lightness, 0 to 255, is below 128.
  const hosts_testing::ScopedEnv other("TARNWICK_APPEARANCE", "sepia");
  const bool palette_dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
  EXPECT_EQ(tarnwick::system_is_dark(), palette_dark);
  EXPECT_EQ(portal_says(), std::nullopt);
  EXPECT_EQ(override_says(nullptr), std::nullopt);
  // The words are matched by case, so "Dark" is no override.
  EXPECT_EQ(override_says("Dark"), std::nullopt);
}

TEST(Appearance, OffTheApplicationsThreadItIsLight) {
  application();
  const hosts_testing::ScopedEnv dark("TARNWICK_APPEARANCE", "dark");
  // Starts as true so that the false expected below can only come from the call. The override says
  // dark, yet off the application's thread the answer is light.
  bool seen = true;
  std::thread([&] { seen = tarnwick::system_is_dark(); }).join();
  EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace tarnwick_qt
