// Real writer processes killed at random moments: whatever moment the kill
// lands on, the target holds the old or the new content whole, the snapshot
// holds the original whole, and the next write cleans up after the dead one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "hosts_helper_core/write.hpp"
#include "hosts_testing/testing.hpp"
#include "recording_platform.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_helper_core::write::Paths;
using hosts_testing::read_file;
using hosts_testing::write_file;

// Large enough that a kill often lands in the middle of writing a copy.
std::string content(char fill, std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += "10.0.0." + std::to_string(i % 250) + " host-" + std::to_string(i) + "." + std::string(20, fill) +
            "\n";
  }
  return text;
}

[[noreturn]] void write_forever(const Paths& paths, const std::string& a, const std::string& b, int ready) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent's clock starts once the writer is about to write.
  if (::write(ready, "r", 1) != 1) ::_exit(3);
  hosts_helper_core::testing::RecordingPlatform platform;
  std::uint64_t counter = 0;
  for (std::uint64_t i = 0;; ++i) {
    if (!hosts_helper_core::write::write(paths, i % 2 == 0 ? a : b, platform, counter)) ::_exit(2);
  }
}

std::vector<std::string> leftovers(const Paths& paths) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(paths.target.parent_path())) {
    if (entry.path() != paths.target) found.push_back(entry.path().string());
  }
  for (const auto& entry : fs::directory_iterator(paths.store)) {
    const auto name = entry.path().filename().string();
    if (name != "before-first-apply" && name != "backups") found.push_back(entry.path().string());
  }
  for (const auto& entry : fs::directory_iterator(paths.store / "backups")) {
    if (!entry.path().filename().string().starts_with("hosts-")) found.push_back(entry.path().string());
  }
  return found;
}

TEST(CrashSafety, KilledWritersLeaveOldOrNewContentWhole) {
  hosts_testing::TempDir dir;
  const Paths paths{dir / "etc" / "hosts", dir / "store"};
  fs::create_directories(paths.target.parent_path());
  const std::string original = content('o', 4000);
  const std::string a = content('a', 4000);
  const std::string b = content('b', 4100);
  write_file(paths.target, original);

  const auto seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  constexpr int kRounds = 150;
  int survived = 0;
  int before_any_change = 0;
  int while_snapshotting = 0;
  hosts_helper_core::testing::RecordingPlatform platform;
  std::uint64_t counter = 0;

  for (int round = 0; round < kRounds; ++round) {
    // Every few rounds the writer starts from scratch, so kills also land
    // while the first snapshot is being taken.
    const bool fresh = round % 3 == 0;
    if (fresh) {
      fs::remove_all(paths.store);
      write_file(paths.target, original);
    }
    const std::string previous = read_file(paths.target);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_forever(paths, a, b, ready[1]);
    ::close(ready[1]);
    char signal_byte = 0;
    ASSERT_EQ(::read(ready[0], &signal_byte, 1), 1);
    ::close(ready[0]);
    // After a fresh start the waits cover the first write, snapshot included;
    // otherwise they land anywhere in the loop.
    const auto wait_us = std::uniform_int_distribution<int>(0, fresh ? 40000 : 30000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer failed on its own, round " << round;

    const std::string now = read_file(paths.target);
    if (fs::exists(paths.store / "before-first-apply.incoming")) ++while_snapshotting;
    ASSERT_TRUE(now == previous || now == a || now == b) << "torn target after round " << round;
    const auto snapshot = paths.store / "before-first-apply";
    if (fs::exists(snapshot)) {
      ASSERT_EQ(read_file(snapshot), original) << "round " << round;
    } else {
      ASSERT_EQ(now, original) << "the target changed without a snapshot, round " << round;
      ++before_any_change;
    }

    const auto next = hosts_helper_core::write::write(paths, now == a ? b : a, platform, counter);
    ASSERT_TRUE(next.has_value()) << next.error().text() << ", round " << round;
    ASSERT_EQ(*next, true);
    EXPECT_EQ(read_file(snapshot), original);
    const auto left = leftovers(paths);
    ASSERT_TRUE(left.empty()) << left.front() << " left after round " << round;
    ++survived;
  }
  std::printf(
      "survived %d of %d kills (%d before the first snapshot was kept, %d of them while it was written)\n",
      survived, kRounds, before_any_change, while_snapshotting);
  EXPECT_EQ(survived, kRounds);
}

}  // namespace
