// The press road's benchmark script (scripts/sandboxed/bench-app) run through
// in the private sandbox with the built helper and the press road sealed as
// the application: two runs of the tool and two presses, each of which must
// have switched the hosts file; a run or a press that switched nothing stops
// the script before it prints that figure.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_testing::Ran;

// `in_force` is the script's own switch: "tool" makes every run of the tool
// ask for what is in force already, "app" the application's first press.
Ran bench_app(std::optional<std::string> in_force) {
  return hosts_testing::run_bench_script(SANDBOX_SCRIPT, BENCH_APP_SCRIPT, BUNDLE_PROGRAMS,
                                         PRESS_ROAD_PROGRAM, 2, std::move(in_force));
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(BenchAppScript, TimesTheToolAndThePressesFromSwitchesThatEachChangedTheFile) {
  const Ran ran = bench_app(std::nullopt);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_FALSE(holds(ran.output, "STOPPED")) << ran.output;
  EXPECT_TRUE(holds(ran.output, "tarnwick-cli on set-0, whole processes")) << ran.output;
  EXPECT_TRUE(holds(ran.output, "tarnwick-cli off set-0, whole processes")) << ran.output;
  EXPECT_TRUE(holds(ran.output, "press on a set in the application, 256 sets")) << ran.output;
  // The warm-up press and the two timed ones.
  EXPECT_TRUE(holds(ran.output, "presses the helper applied, each checked: 3 of 3")) << ran.output;
}

TEST(BenchAppScript, StopsLoudlyAtARunOfTheToolThatChangedNothing) {
  const Ran ran = bench_app("tool");
  EXPECT_EQ(ran.status, 1) << ran.output;
  EXPECT_TRUE(holds(ran.output, "bench: STOPPED: the tool's switch of set-0 changed nothing in /etc/hosts"))
      << ran.output;
  EXPECT_FALSE(holds(ran.output, "whole processes")) << "a figure was printed for a no-op:\n" << ran.output;
}

TEST(BenchAppScript, StopsLoudlyAtAPressThatChangedNothing) {
  const Ran ran = bench_app("app");
  EXPECT_EQ(ran.status, 1) << ran.output;
  EXPECT_TRUE(holds(ran.output, "press_road: STOPPED: press 1 changed nothing in /etc/hosts")) << ran.output;
  EXPECT_FALSE(holds(ran.output, "press on a set in the application"))
      << "a figure was printed for a no-op:\n"
      << ran.output;
}

}  // namespace
