// One running application per person: the first start takes the run, a
// later one asks it for the panel and is answered.

#include "tarnwick/only_one.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <variant>

#include "hosts_testing/testing.hpp"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

TEST(OnlyOne, TheFirstStartRunsALaterOneAsksItAndIsAnswered) {
  const hosts_testing::TempDir folder;
  Claim first = claim_the_run(folder / "support");
  auto* running = std::get_if<FirstStart>(&first);
  ASSERT_NE(running, nullptr);
  ASSERT_TRUE(running->listener) << "it listens for later starts";

  bool heard = false;
  std::thread serving([&] { heard = asked_for_the_panel(running->listener.get()); });
  const Claim later = claim_the_run(folder / "support", 2000ms);
  serving.join();
  const auto* other = std::get_if<AnotherRuns>(&later);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->answered);
  EXPECT_TRUE(heard);
  EXPECT_EQ(another_runs_text(*other), "Tarnwick is already running; its panel is shown.\n");

  // Once the first has ended, the next start runs.
  first = CannotTell{"ended"};
  EXPECT_TRUE(std::holds_alternative<FirstStart>(claim_the_run(folder / "support")));
}

TEST(OnlyOne, AStartThatHoldsTheRunButDoesNotListenLeavesALaterOneUnanswered) {
  const hosts_testing::TempDir folder;
  Claim first = claim_the_run(folder.path());
  auto* running = std::get_if<FirstStart>(&first);
  ASSERT_NE(running, nullptr);
  running->listener.reset();
  const Claim later = claim_the_run(folder.path(), 200ms);
  const auto* other = std::get_if<AnotherRuns>(&later);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->answered);
  EXPECT_EQ(another_runs_text(*other),
            "Tarnwick is already running; it did not answer, so nothing more was done.\n");
}

}  // namespace
}  // namespace tarnwick
