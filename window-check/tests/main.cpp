// The checks of drawn windows need one application object for the whole
// run, drawing offscreen as the window tests do; listing the tests, as the
// build does, needs none.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "hosts_ui_qt_testing/offscreen.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  hosts_ui_qt::testing::draw_offscreen();
  std::unique_ptr<QGuiApplication> application;
  if (!GTEST_FLAG_GET(list_tests)) application = std::make_unique<QGuiApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
