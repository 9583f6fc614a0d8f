/*
 * Finds the toolkit window behind a port and lets tests look at it and act on it. Lookups walk the
 * tree of visible items, a render first settles pending deletions and events, and a click renders
 * afterwards so that the next lookup sees its effect. `attach` must have set `window` before a
 * render, a click or a lookup from the root.
 */
#include "hosts_ui_qt_testing/window_test.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "hosts_ui_qt/quick_platform_window.hpp"

namespace hosts_ui_qt::testing {
namespace {

void collect(QQuickItem* from, const char* name, std::vector<QQuickItem*>& found) {
  // A hidden item ends the walk here, so its whole subtree is skipped.
  if (from == nullptr || !from->isVisible()) return;
  if (from->objectName() == QLatin1String(name)) found.push_back(from);
  for (QQuickItem* child : from->childItems()) collect(child, name, found);
}

}  // namespace

void WindowTest::TearDown() {
  // Without a running event loop deferred deletions would stay queued, so they are sent
  // explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowTest::attach(hosts_ui::window::PlatformWindow& platform) {
  auto* quick = dynamic_cast<QuickPlatformWindow*>(&platform);
  ASSERT_NE(quick, nullptr);
  window = quick->quick_window();
  ASSERT_NE(window, nullptr);
}

QImage WindowTest::render() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return window->grabWindow();
}

void WindowTest::keep_picture(const QImage& image, const std::string& name) {
  const QString folder = qEnvironmentVariable("HOSTS_UI_QT_PICTURES");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString path = folder + "/" + QString::fromStdString(name) + ".png";
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

std::vector<QQuickItem*> WindowTest::items(const char* name, QQuickItem* within) const {
  std::vector<QQuickItem*> found;
  collect(within != nullptr ? within : window->contentItem(), name, found);
  return found;
}

QQuickItem* WindowTest::item(const char* name, QQuickItem* within) const {
  const auto found = items(name, within);
  // A wrong count fails the test but does not stop it; the caller gets the first match, or null
  // when there is none.
  EXPECT_EQ(found.size(), 1u) << name;
  return found.empty() ? nullptr : found.front();
}

QRectF WindowTest::rect_of(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QColor WindowTest::pixel(const QImage& frame, QPointF at) {
  // Frames are stored in device pixels: at a ratio of 2, the point (10.5, 4) reads pixel (21, 8).
  const double scale = frame.devicePixelRatio();
  return frame.pixelColor(QPoint(static_cast<int>(at.x() * scale), static_cast<int>(at.y() * scale)));
}

void WindowTest::click(QPointF at, Qt::MouseButton button) {
  QTest::mouseClick(window, button, Qt::NoModifier, at.toPoint());
  render();
}

}  // namespace hosts_ui_qt::testing
