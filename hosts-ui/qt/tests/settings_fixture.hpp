#pragma once
// A real settings window made by the port and filled by the shell's own
// helpers, shown under the offscreen platform, with every callback recorded
// and helpers to resize it, hover over it and type into it.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <memory>

#include "hosts_ui/settings.hpp"
#include "hosts_ui/settings_window.hpp"
#include "hosts_ui_qt_testing/window_test.hpp"

namespace hosts_ui_qt::testing {

// The view of a window just opened, its places under the home /Users/ana,
// with a version, a status line and the login item on.
hosts_ui::settings::SettingsView sample_settings();

class SettingsTest : public WindowTest {
 protected:
  void TearDown() override;

  // Builds the window from the view with the shell's helpers, dresses it,
  // installs a recorder of every callback and shows it.
  void open(const hosts_ui::settings::SettingsView& view, bool dark = false);
  // Gives the window a new logical size and waits for it to arrive.
  void resize(int width, int height);

  QString text_of(const char* name) const { return item(name)->property("text").toString(); }

  void hover(QPointF at);
  // A key press and release as the windowing system delivers it, with its text.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text);

  // Lets the window's animations run to their end.
  void settle();

  std::shared_ptr<hosts_ui::window::SettingsWindow> settings;
};

}  // namespace hosts_ui_qt::testing
