#pragma once
// A native window that writes every step into a panel's log, so that a test
// sees the native steps and the window port's calls in one order.

#include "hosts_ui_testing/recording_panel.hpp"
#include "tarnwick/native.hpp"

namespace tarnwick_testing {

class RecordingNative : public tarnwick::NativeWindow {
 public:
  explicit RecordingNative(hosts_ui_testing::Log& log) : log_(log) {}

  bool made = false;     // whether the native window exists
  bool visible = false;  // whether it is shown

  bool exists() const override { return made; }
  bool is_visible() const override { return visible; }
  // Logged as "native.frameless" with "(320, 112)", "native.place" with
  // "(x, y)", "native.nudge" with "(dx, dy)", "native.above" with "true" or
  // "false" and "native.forward" with nothing.
  void looks_frameless_but_is_a_window(float min_width, float min_height) override;
  void place(float x, float y) override;
  void nudge(float dx, float dy) override;
  void above_others(bool above) override;
  void bring_forward() override;

 private:
  hosts_ui_testing::Log& log_;
};

}  // namespace tarnwick_testing
