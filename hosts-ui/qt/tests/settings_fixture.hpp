#pragma once
// A real settings window made by the port and filled by the shell's own
// helpers, shown under the offscreen platform, with every callback recorded
// and helpers to find, measure, click, type into and render its items.

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/settings.hpp"
#include "hosts_ui/settings_window.hpp"

namespace hosts_ui_qt::testing {

// The view of a window just opened, its places under the home /Users/ana,
// with a version, a status line and the login item on.
hosts_ui::settings::SettingsView sample_settings();

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the window from the view with the shell's helpers, dresses it,
  // installs a recorder of every callback and shows it.
  void open(const hosts_ui::settings::SettingsView& view, bool dark = false);
  // Lays out and draws a frame, so that geometry and pixels are current.
  QImage render();
  // Saves a rendered frame under the build folder for a person to look at.
  void keep_picture(const QImage& image, const std::string& name);
  // Gives the window a new logical size and waits for it to arrive.
  void resize(int width, int height);

  QQuickItem* item(const char* name,
                   QQuickItem* within = nullptr) const;  // the one visible item of this name
  std::vector<QQuickItem*> items(const char* name, QQuickItem* within = nullptr) const;
  static QRectF rect_of(const QQuickItem* item);  // in window coordinates
  QString text_of(const char* name) const { return item(name)->property("text").toString(); }

  static QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
  }

  void click(QPointF at, Qt::MouseButton button = Qt::LeftButton);
  void click(const QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
    click(rect_of(item).center(), button);
  }
  void hover(QPointF at);
  // A key press and release as the windowing system delivers it, with its text.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);

  // Lets the window's animations run to their end.
  void settle();

  std::shared_ptr<hosts_ui::window::SettingsWindow> settings;
  QQuickWindow* window = nullptr;
  std::vector<std::string> calls;  // every callback, as "name" or "name true"
};

}  // namespace hosts_ui_qt::testing
