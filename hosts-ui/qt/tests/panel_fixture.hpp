#pragma once
// A real panel made by the port, shown under the offscreen platform, with
// every callback recorded and helpers to find, measure, click and render
// its items.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/panel_window.hpp"

namespace hosts_ui_qt::testing {

using hosts_ui::window::PanelRow;

// A few rows of every look: set rows off and on, entry rows on and off.
std::vector<PanelRow> sample_rows();

// The colour `top` shows when drawn over the opaque colour `beneath`.
QColor over(const QColor& top, const QColor& beneath);
// `colour` with its opacity scaled, as an element's opacity does.
QColor faded(const QColor& colour, double opacity);

// The palette's value of a colour in one look, from the table.
QColor ink(std::string_view name, bool dark);

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes what the shell writes when it makes the panel, then shows it.
  void start(std::vector<PanelRow> rows, std::string summary = "2 sets, 1 in force");
  // Lays out and draws a frame, so that geometry and pixels are current.
  QImage render();
  // Saves a rendered frame under the build folder for a person to look at.
  void keep_picture(const QImage& image, const std::string& name);

  QQuickItem* item(const char* name) const;               // the one visible item of this name
  std::vector<QQuickItem*> items(const char* name) const;  // every visible item of this name
  std::vector<QQuickItem*> rows_in_view() const;           // ordered by index
  static QRectF rect_of(const QQuickItem* item);           // in window coordinates

  void click(QPointF at);
  void click(const QQuickItem* item) { click(rect_of(item).center()); }

  std::shared_ptr<hosts_ui::window::PanelWindow> panel;
  QQuickWindow* window = nullptr;
  std::vector<std::string> calls;  // every callback, as "name arguments"
};

}  // namespace hosts_ui_qt::testing
