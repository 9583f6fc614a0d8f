#pragma once
// A real panel made by the port, shown under the offscreen platform, with
// every callback recorded and helpers to find, measure, click and render
// its items.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <array>
#include <map>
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

// The ten properties the shell writes.
inline constexpr std::array<const char*, 10> panel_properties{
    "rows",        "summary",        "pinned",       "pin_available", "notice",
    "report_kind", "report_heading", "report_lines", "window_width",  "window_min_height"};

// Each channel within `tolerance` of the expected colour; opacity ignored.
::testing::AssertionResult near(const QColor& seen, const QColor& wanted, int tolerance = 2);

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

  QQuickItem* item(const char* name) const;                // the one visible item of this name
  std::vector<QQuickItem*> items(const char* name) const;  // every visible item of this name
  std::vector<QQuickItem*> rows_in_view() const;           // ordered by index
  static QRectF rect_of(const QQuickItem* item);           // in window coordinates

  // The panel's own properties and its palette's flag, each as text, to
  // compare before and after an input.
  std::map<std::string, std::string> state() const;
  // Counts every change signal of those properties from now on.
  void count_changes();
  int changes() const;

  // Samples the pixel at (x, y) of a rendered frame.
  static QColor pixel(const QImage& image, double x, double y);

  void click(QPointF at);
  void click(const QQuickItem* item) { click(rect_of(item).center()); }

  std::shared_ptr<hosts_ui::window::PanelWindow> panel;
  QQuickWindow* window = nullptr;
  std::vector<std::string> calls;  // every callback, as "name arguments"

 private:
  std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

}  // namespace hosts_ui_qt::testing
