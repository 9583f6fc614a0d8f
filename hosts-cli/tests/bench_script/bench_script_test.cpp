// The whole-process benchmark's script (scripts/sandboxed/bench-cli) run once
// through in the private sandbox with the built programs, one run of each
// figure: every timed run of the tool must have switched the hosts file, and
// a run that switched nothing stops the script before it prints a figure.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_testing::Ran;

// One run of each figure; `in_force` is the script's own switch that makes
// every request one that is in force already.
Ran bench_cli(std::optional<std::string> in_force) {
  return hosts_testing::run_bench_script(SANDBOX_SCRIPT, BENCH_CLI_SCRIPT, BUNDLE_PROGRAMS, FLOOR_PROGRAM, 1,
                                         std::move(in_force));
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

TEST(BenchCliScript, TimesEveryFigureFromRunsThatEachSwitchedTheFile) {
  const Ran ran = bench_cli(std::nullopt);
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(count(ran.output, "STOPPED"), 0u) << ran.output;
  for (const char* outside : {"100 ", "10000 ", "100000 ", "1000000 "}) {
    for (const char* sets : {"on, 256 sets of 120 lines, ", "on, a set of 10 lines, "}) {
      EXPECT_EQ(count(ran.output, std::string(sets) + outside + "outside"), 1u)
          << sets << outside << ran.output;
    }
  }
  EXPECT_EQ(count(ran.output, " runs  tool "), 14u) << ran.output;
  EXPECT_EQ(count(ran.output, "per request in flight"), 1u) << ran.output;
}

TEST(BenchCliScript, StopsLoudlyAtTheFirstRunThatChangedNothing) {
  const Ran ran = bench_cli("1");
  EXPECT_EQ(ran.status, 1) << ran.output;
  EXPECT_EQ(
      count(ran.output,
            "bench: STOPPED: `on` (on, 256 sets of 120 lines, 100 outside) changed nothing in /etc/hosts"),
      1u)
      << ran.output;
  EXPECT_EQ(count(ran.output, " ratio "), 0u) << "a figure was printed for a no-op:\n" << ran.output;
}

}  // namespace
