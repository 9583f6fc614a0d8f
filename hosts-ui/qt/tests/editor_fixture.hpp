#pragma once
// A real editor window made by the port, shown under the offscreen
// platform, with every callback recorded and helpers to find, measure,
// press and render its items.

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/editor_window.hpp"

namespace hosts_ui_qt::testing {

using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;

// Three sets, the second one chosen, with lines of every look.
std::vector<EditorSetRow> sample_sets();
std::vector<EditorEntryRow> sample_entries();

// Each channel within one step, as blending may round either way.
::testing::AssertionResult alike(const QColor& drawn, const QColor& wanted);

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fills the window as the shell does when it opens it, then shows it.
  void start(std::vector<EditorSetRow> sets, std::vector<EditorEntryRow> entries, int chosen,
             std::string chosen_name = "Local");
  // Lays out and draws a frame, so that geometry and pixels are current.
  QImage render();
  // Saves a rendered frame under the build folder for a person to look at,
  // once in each look.
  void keep_pictures(const std::string& name);

  QQuickItem* item(const char* name) const;                // the one visible item of this name
  std::vector<QQuickItem*> items(const char* name) const;  // every visible item of this name, in tree order
  QQuickItem* within(QQuickItem* from, const char* name) const;
  static QRectF rect_of(const QQuickItem* item);  // in window coordinates
  // The colour drawn at a point of a frame.
  static QColor pixel(const QImage& frame, QPointF at);

  void click(QPointF at, Qt::MouseButton button = Qt::LeftButton);
  void click(const QQuickItem* item) { click(rect_of(item).center()); }
  void press(QPointF at);
  void move(QPointF to);
  void release(QPointF at);
  // Calls one of the window's own functions, as the rows' grips do.
  void call(const char* function, QVariant a = {}, QVariant b = {}, QVariant c = {}, QVariant d = {});
  QVariant read(const char* property) const;

  std::shared_ptr<hosts_ui::window::EditorWindow> editor;
  QQuickWindow* window = nullptr;
  std::vector<std::string> calls;  // every callback, as "name arguments"
};

}  // namespace hosts_ui_qt::testing
