#pragma once
// A real panel made by the port, shown under the offscreen platform, with
// every callback recorded and its properties read and watched as the shell
// writes them.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts_ui/panel_window.hpp"
#include "hosts_ui_qt_testing/colours.hpp"
#include "hosts_ui_qt_testing/sample_rows.hpp"
#include "hosts_ui_qt_testing/window_test.hpp"

namespace hosts_ui_qt::testing {

using hosts_ui::window::PanelRow;

// The ten properties the shell writes.
inline constexpr std::array<const char*, 10> panel_properties{
    "rows",        "summary",        "pinned",       "pin_available", "notice",
    "report_kind", "report_heading", "report_lines", "window_width",  "window_min_height"};

class PanelTest : public WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes what the shell writes when it makes the panel, then shows it.
  void start(std::vector<PanelRow> rows, std::string summary = "2 sets, 1 in force");
  std::vector<QQuickItem*> rows_in_view() const;  // ordered by index

  // The panel's own properties and its palette's flag, each as text, to
  // compare before and after an input.
  std::map<std::string, std::string> state() const;
  // Counts every change signal of those properties from now on.
  void count_changes();
  int changes() const;

  std::shared_ptr<hosts_ui::window::PanelWindow> panel;

 private:
  std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

}  // namespace hosts_ui_qt::testing
