#pragma once
// What every test of a real window made by a port shares: the toolkit
// window behind the port, a record of its callbacks, and helpers to find,
// measure, click, draw and keep pictures of its items under the offscreen
// platform.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/platform_window.hpp"

namespace hosts_ui_qt::testing {

class WindowTest : public ::testing::Test {
 protected:
  // Lets the toolkit delete what the window left for deletion; a fixture
  // drops its port first.
  void TearDown() override;

  // Keeps the window a port made in `port` and its toolkit window in
  // `window`; fails the test when either is missing.
  template <typename Port, typename Error>
  void hold(std::expected<std::shared_ptr<Port>, Error> made, std::shared_ptr<Port>& port) {
    ASSERT_TRUE(made.has_value()) << made.error().text;
    port = std::move(*made);
    ASSERT_NO_FATAL_FAILURE(attach(port->window()));
  }

  // Lays out and draws a frame, so that geometry and pixels are current.
  QImage render();
  // Saves a rendered frame under the build folder for a person to look at.
  void keep_picture(const QImage& image, const std::string& name);

  // The one visible item of this name, in the window or `within` an item.
  QQuickItem* item(const char* name, QQuickItem* within = nullptr) const;
  // Every visible item of this name, in tree order.
  std::vector<QQuickItem*> items(const char* name, QQuickItem* within = nullptr) const;
  static QRectF rect_of(const QQuickItem* item);  // in window coordinates

  // The colour drawn at a point, in window coordinates, of a frame.
  static QColor pixel(const QImage& frame, QPointF at);
  static QColor pixel(const QImage& frame, double x, double y) { return pixel(frame, QPointF(x, y)); }

  void click(QPointF at, Qt::MouseButton button = Qt::LeftButton);
  void click(const QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    click(rect_of(item).center(), button);
  }

  QQuickWindow* window = nullptr;
  std::vector<std::string> calls;  // every callback, as its name and arguments

 private:
  void attach(hosts_ui::window::PlatformWindow& platform);
};

}  // namespace hosts_ui_qt::testing
