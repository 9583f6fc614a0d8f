#pragma once
// A real editor window made by the port, shown under the offscreen
// platform, with every callback recorded and helpers to drag on it, call
// its functions and keep pictures of it in both looks.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/editor_window.hpp"
#include "hosts_ui_qt_testing/window_test.hpp"

namespace hosts_ui_qt::testing {

using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;

// Three sets, the second one chosen, with lines of every look.
std::vector<EditorSetRow> sample_sets();
std::vector<EditorEntryRow> sample_entries();

// Each channel within one step, as blending may round either way.
::testing::AssertionResult alike(const QColor& drawn, const QColor& wanted);

class EditorTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Fills the window as the shell does when it opens it, then shows it.
  void start(std::vector<EditorSetRow> sets, std::vector<EditorEntryRow> entries, int chosen,
             std::string chosen_name = "Local");
  // Saves a rendered frame under the build folder for a person to look at,
  // once in each look.
  void keep_pictures(const std::string& name);

  // The first visible item of this name below `from`.
  QQuickItem* within(QQuickItem* from, const char* name) const;

  void press(QPointF at);
  void move(QPointF to);
  void release(QPointF at);
  // Calls one of the window's own functions, as the rows' grips do.
  void call(const char* function, QVariant a = {}, QVariant b = {}, QVariant c = {}, QVariant d = {});
  QVariant read(const char* property) const;

  std::shared_ptr<hosts_ui::window::EditorWindow> editor;
};

}  // namespace hosts_ui_qt::testing
