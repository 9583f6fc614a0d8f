// The fake panel answers clicks as the real one does; the shell's tests rely on it.

#include "hosts_ui_testing/recording_panel.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using hosts_ui::window::PanelRow;
using hosts_ui::window::PhysicalSize;
using hosts_ui::window::PlatformError;
using hosts_ui_testing::Call;
using hosts_ui_testing::Log;
using hosts_ui_testing::RecordingPanel;

TEST(RecordingPanel, StartsWithThePanelsDefaults) {
  const RecordingPanel panel;
  EXPECT_TRUE(panel.rows.empty());
  // No ReportKind has this number (report_test.cpp pins them as 0 to 4), so a panel that was never
  // given a report differs from one that shows Applied, which is 0.
  EXPECT_EQ(panel.report_kind, -1);
  EXPECT_TRUE(panel.pin_available);
  EXPECT_FALSE(panel.pinned);
  EXPECT_EQ(panel.get_window_min_height(), 0.0f);
  EXPECT_FALSE(panel.dark);
  EXPECT_TRUE(panel.log.empty());
}

TEST(RecordingPanel, ARowClickGoesToTheCallbackOfItsKind) {
  RecordingPanel panel;
  std::vector<std::string> clicks;
  panel.on_set_clicked([&](int row) { clicks.push_back("set " + std::to_string(row)); });
  panel.on_entry_clicked([&](int row) { clicks.push_back("entry " + std::to_string(row)); });
  // The third field picks the callback: 0 goes to on_set_clicked, while 1 and 2 both go to
  // on_entry_clicked. The callback gets the position in the whole list, so "a" arrives as entry 1
  // and not as entry 0 of its set.
  panel.set_rows(
      {PanelRow{"Work", "1 of 2", 0, true}, PanelRow{"a", "", 1, true}, PanelRow{"b", "", 2, false}});

  panel.click_row(0);
  panel.click_row(1);
  panel.click_row(2);

  EXPECT_EQ(clicks, (std::vector<std::string>{"set 0", "entry 1", "entry 2"}));
  // The rows end at 2, so 3 is the first index past them; a click there throws instead of being
  // ignored.
  EXPECT_THROW(panel.click_row(3), std::out_of_range);
}

TEST(RecordingPanel, KeepOpenInvokesNothingWhileThePinIsNotAvailable) {
  RecordingPanel panel;
  int clicks = 0;
  panel.on_pin_clicked([&] { ++clicks; });
  // This click counts because a new panel has its pin available; the one after
  // set_pin_available(false) is swallowed, which leaves the count at 1.
  panel.click_pin();
  panel.set_pin_available(false);
  panel.click_pin();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(panel.pinned) << "a click never writes a property";
}

TEST(RecordingPanel, ACallbackWithoutAHandlerDoesNothing) {
  RecordingPanel panel;
  panel.set_rows({PanelRow{"Work", "0 of 0", 0, false}});
  // Clears the log before the clicks, so that the empty log at the end speaks for them alone and
  // not for the write by set_rows.
  panel.forget();
  panel.click_row(0);
  panel.click_pin();
  panel.drag(1, 2);
  panel.choose_editor();
  panel.choose_settings();
  panel.choose_quit();
  EXPECT_TRUE(panel.log.empty());
}

TEST(RecordingPanel, AHandlerMayWriteThePanelAndReplaceItself) {
  RecordingPanel panel;
  std::vector<std::string> seen;
  panel.on_quit_chosen([&] {
    panel.set_summary("leaving");
    // Replaces the handler while it is still running. The push after it still goes through the old
    // handler's captures, so the panel has to keep a running handler alive until it returns.
    panel.on_quit_chosen([&] { seen.push_back("second"); });
    seen.push_back("first");
  });
  panel.on_dragged(
      [&](float dx, float dy) { seen.push_back(std::to_string(int(dx)) + "," + std::to_string(int(dy))); });

  panel.choose_quit();
  panel.choose_quit();
  panel.drag(3, -2);

  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "3,-2"}));
  // Only the property write is logged, with its string in quotes; choosing, dragging and setting
  // handlers leave no entry.
  EXPECT_EQ(panel.log, (Log{{"summary", R"("leaving")"}}));
}

TEST(RecordingPanel, ShowAndHideAreLoggedAndMayFail) {
  RecordingPanel panel;
  ASSERT_TRUE(panel.show());
  EXPECT_TRUE(panel.shown);
  panel.hide_fails = PlatformError{"gone"};
  EXPECT_EQ(panel.hide(), std::unexpected(PlatformError{"gone"}));
  // A failed hide is logged like any other, but the panel still counts as shown.
  EXPECT_TRUE(panel.shown);
  EXPECT_EQ(panel.log, (Log{{"show", ""}, {"hide", ""}}));
}

TEST(RecordingPanel, ThePlatformWindowLogsIntoTheSameLogAndScales) {
  RecordingPanel panel;
  // Sizes and positions are given in logical units and read back in physical ones: at scale 2, 320
  // by 82.5 becomes 640 by 165. The log keeps the logical numbers.
  panel.platform.scale = 2.0;
  panel.set_window_min_height(82);
  panel.window().set_size(320, 82.5);
  panel.window().set_position(10, 20);

  EXPECT_EQ(panel.window().size(), (PhysicalSize{640, 165}));
  EXPECT_EQ(panel.window().position(), (hosts_ui::window::PhysicalPoint{20, 40}));
  EXPECT_EQ(panel.window().native_handle(), std::nullopt);
  EXPECT_EQ(panel.log, (Log{{"window_min_height", "82"},
                            {"window.set_size", "(320, 82.5)"},
                            {"window.set_position", "(10, 20)"}}));
}

}  // namespace
