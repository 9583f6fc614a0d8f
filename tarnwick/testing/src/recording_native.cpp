/*
 * Each step becomes one log entry, its name with its arguments as text, in call order. No step
 * changes made or visible: a test sets those itself to choose what exists and is_visible answer.
 */
#include "tarnwick_testing/recording_native.hpp"

#include <fmt/format.h>

namespace tarnwick_testing {

void RecordingNative::looks_frameless_but_is_a_window(float min_width, float min_height) {
  log_.push_back({"native.frameless", fmt::format("({}, {})", min_width, min_height)});
}

void RecordingNative::place(float x, float y) {
  log_.push_back({"native.place", fmt::format("({}, {})", x, y)});
}

void RecordingNative::nudge(float dx, float dy) {
  log_.push_back({"native.nudge", fmt::format("({}, {})", dx, dy)});
}

void RecordingNative::above_others(bool above) {
  log_.push_back({"native.above", above ? "true" : "false"});
}

void RecordingNative::bring_forward() {
  log_.push_back({"native.forward", ""});
}

}  // namespace tarnwick_testing
