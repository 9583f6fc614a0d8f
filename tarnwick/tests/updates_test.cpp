// The update threads: real threads, a UI loop served by the test, a scripted
// fetcher, the recording settings window and a temporary home.

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>

#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui_testing/recording_settings.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/updates.hpp"
#include "tarnwick_testing/updates_fakes.hpp"

namespace tarnwick_tests {
namespace {

using hosts_update::state::Answer;
using hosts_update::state::Knowledge;
using tarnwick_testing::ScriptedFetch;

// A check claims the slot, asks the scripted fetcher on a worker thread, stores what it learned in
// the slot and the updates file, and posts a hand-back to the loop. The window changes only when
// the test serves that post, so a test joins the worker first, looks at the slot, file and
// journal, and then serves. An install takes the same claim, which keeps a check and an install
// from running together.
constexpr const char* offer_of_9 =
    "version = \"9.0.0\"\narchive = \"https://updates.tarnwick.example/9.zip\"\n";

// A bundle whose property list says 1.0.0, and its executable.
std::filesystem::path bundle_executable(const std::filesystem::path& under) {
  const auto contents = under / "Tarnwick.app" / "Contents";
  std::filesystem::create_directories(contents / "MacOS");
  // The line break between key and string and the blanks around the number are deliberate: the
  // version has to come out as plain 1.0.0.
  hosts_testing::write_file(contents / "Info.plist",
                            "<plist><dict><key>CFBundleShortVersionString</key>\n<string> 1.0.0 </string>"
                            "</dict></plist>\n");
  hosts_testing::write_file(contents / "MacOS" / "Tarnwick", "");
  return contents / "MacOS" / "Tarnwick";
}

// Members are built in the order they are declared, so the temporary home exists before the bundle
// is created under it. The script, slot and window are shared because the worker and the posted
// hand-back also reach them.
struct Threads : ::testing::Test {
  hosts_testing::TempHome home;
  tarnwick_testing::UiLoop loop;
  std::shared_ptr<ScriptedFetch::Script> script = std::make_shared<ScriptedFetch::Script>();
  std::shared_ptr<tarnwick::UpdatesSlot> slot = std::make_shared<tarnwick::UpdatesSlot>();
  std::shared_ptr<hosts_ui_testing::RecordingSettings> window =
      std::make_shared<hosts_ui_testing::RecordingSettings>();
  std::filesystem::path executable = bundle_executable(home.path() / "Applications");
  tarnwick_testing::ScriptedRegistration registration;

  // The callbacks read the fixture's members when they are called, so a test may change the
  // executable before it starts a thread. They capture the fixture itself, so a thread using them
  // has to be joined before the test ends.
  tarnwick::Updating updating() {
    return {loop.poster(), [this] { return std::make_unique<ScriptedFetch>(script); },
            [this]() -> std::expected<std::filesystem::path, std::string> { return executable; },
            registration.seam()};
  }
  std::optional<hosts_ui::window::WeakSettings> weak() { return hosts_ui::window::as_weak(window); }
  // On return the worker has finished and any hand-back is waiting in the loop, but nothing has
  // been served. That makes the state between the two steps certain, with no waiting on time.
  void check() { tarnwick::check_thread(slot, weak(), updating()).join(); }
};

TEST_F(Threads, ACheckRecordsWritesJournalsAndHandsBackTheOffer) {
  script->texts.push_back(std::string(offer_of_9));
  check();
  EXPECT_EQ(window->updates_said, "") << "nothing reaches the window but through the loop";
  ASSERT_TRUE(loop.serve_one());
  EXPECT_EQ(window->updates_said, "Version 9.0.0 is available");
  EXPECT_TRUE(window->updates_offered);
  EXPECT_FALSE(slot->one_at_a_time.running());

  const Knowledge stored = Knowledge::read_from(hosts_paths::updates_file());
  ASSERT_TRUE(stored.answer);
  EXPECT_EQ(stored.answer->version, "9.0.0");
  EXPECT_EQ(stored, slot->knowledge);
  ASSERT_EQ(journal().size(), 1u);
  EXPECT_EQ(journal()[0], "checked for a newer version: " + hosts_update::state::debug(*stored.answer));
}

TEST_F(Threads, ASecondCheckWhileOneIsOutStartsNothingAndPostsNothing) {
  // The test holds the claim itself until the end of its scope, which stands for a check that is
  // still out. The refused check leaves the journal line and nothing else: no question asked, no
  // post and no change to the knowledge.
  auto claim = slot->one_at_a_time.begin();
  ASSERT_TRUE(claim);
  check();
  EXPECT_EQ(script->asked, 0);
  EXPECT_EQ(loop.waiting(), 0u);
  EXPECT_EQ(journal(), std::vector<std::string>{"a check was already out; the second press starts nothing"});
  EXPECT_EQ(slot->knowledge, Knowledge{});
}

TEST_F(Threads, AFailedCheckKeepsTheEarlierAnswerAndRecordsTheFailure) {
  const Answer earlier{"0.9.0", "https://updates.tarnwick.example/0.9.zip", 1'700'000'000};
  slot->knowledge = Knowledge{earlier, 1'700'000'000, std::nullopt};
  script->texts.push_back(std::unexpected(hosts_update::state::NoNetwork{}));
  check();
  ASSERT_TRUE(loop.serve_one());
  EXPECT_EQ(window->updates_said, "No answer \u2014 this machine may be offline");
  EXPECT_FALSE(window->updates_offered);

  const Knowledge stored = Knowledge::read_from(hosts_paths::updates_file());
  // A failure moves the time of asking forward but leaves the earlier answer in the file, so being
  // offline does not lose what was known. The reason for the failure is looked up in the slot.
  EXPECT_EQ(stored.answer, earlier);
  ASSERT_TRUE(stored.asked);
  EXPECT_GT(*stored.asked, 1'700'000'000);
  EXPECT_EQ(slot->knowledge.failure, hosts_update::state::Reason{hosts_update::state::NoNetwork{}});
  EXPECT_EQ(journal().back(), "checked for a newer version: NoNetwork");
}

TEST_F(Threads, AHandBackToAWindowThatIsGoneDoesNothingButTheKnowledgeIsKept) {
  script->texts.push_back(std::string(offer_of_9));
  check();
  const std::weak_ptr<hosts_ui_testing::RecordingSettings> gone = window;
  window.reset();
  // The fixture held the last strong reference, so neither the finished worker nor the waiting
  // hand-back keeps the window alive.
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(loop.serve_one()) << "the hand-back runs, and finds no window";
  ASSERT_TRUE(slot->knowledge.answer);
  EXPECT_TRUE(Knowledge::read_from(hosts_paths::updates_file()).answer);
}

TEST_F(Threads, AHandBackReachesTheWindowOnlyOnTheThreadThatMadeIt) {
  script->texts.push_back(std::string(offer_of_9));
  check();
  // The post does run on this other thread, but the weak handle was made on the test's thread and
  // yields no window here, so the log stays empty. Toolkit windows are not touched from a thread
  // that does not own them.
  std::thread([this] { ASSERT_TRUE(loop.serve_one()); }).join();
  EXPECT_EQ(window->log, hosts_ui_testing::Log{}) << "served elsewhere, the weak handle gives nothing";
}

TEST_F(Threads, APostAfterTheLoopEndedRunsNothing) {
  script->texts.push_back(std::string(offer_of_9));
  // The loop ends before the check starts, so the hand-back is turned away and not left waiting
  // for a loop that will never serve it.
  loop.end();
  check();
  EXPECT_EQ(loop.waiting(), 0u);
  EXPECT_EQ(window->log, hosts_ui_testing::Log{});
  EXPECT_TRUE(slot->knowledge.answer) << "the check itself still counts";
}

TEST_F(Threads, AWorkerThatThrowsReleasesItsClaimAndEndsAlone) {
  script->throws = true;
  ::testing::internal::CaptureStderr();
  // An exception that left the thread's function would end the whole process through
  // std::terminate, so the worker has to catch it, report it and give back its claim. The join
  // inside check() makes sure the report is complete before the captured output is read.
  check();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("an update thread stopped: the fetcher broke"),
            std::string::npos);
  ASSERT_FALSE(journal().empty());
  EXPECT_EQ(journal().back(), "an update thread stopped: the fetcher broke") << "in the journal too";
  EXPECT_FALSE(slot->one_at_a_time.running());
  EXPECT_EQ(loop.waiting(), 0u);
  script->throws = false;
  script->texts.push_back(std::string(offer_of_9));
  // A claim still held would have this check post nothing, so the served hand-back proves the
  // release in practice.
  check();
  EXPECT_TRUE(loop.serve_one()) << "the next check runs";
}

TEST(UpdatesLock, AHolderThatFailedLeavesItBrokenAndTheNextTakerStops) {
  tarnwick::UpdatesSlot slot;
  try {
    std::lock_guard held(slot.lock);
    // The guard unlocks while the exception is unwinding the stack, and the lock takes that as a
    // sign that what it protects may be half changed. It stays broken afterwards, and the next
    // taker stops instead of reading such state.
    throw std::runtime_error("failed while holding");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(slot.lock.broken());
  EXPECT_DEATH({ std::lock_guard held(slot.lock); }, "nothing panics holding this");
}

TEST(UpdatesLock, AnExceptionCaughtInsideTheHoldDoesNotBreakIt) {
  tarnwick::UpdatesSlot slot;
  {
    std::lock_guard held(slot.lock);
    // This exception is caught before the guard goes out of scope, so the unlock is an ordinary
    // one and the lock remains usable.
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_FALSE(slot.lock.broken());
}

TEST_F(Threads, WhileTheCheckWaitsTheLoopKeepsServing) {
  std::latch hold(1);
  script->hold = &hold;
  script->texts.push_back(std::string(offer_of_9));
  std::thread checking = tarnwick::check_thread(slot, weak(), updating());
  // Waiting for the question puts the worker inside the fetcher, held by the latch. Nothing has
  // been posted by the check yet, so the next thing served can only be the test's own post.
  ASSERT_TRUE(script->wait_for_ask());
  bool served = false;
  ASSERT_TRUE(loop.poster()([&served] { served = true; }));
  ASSERT_TRUE(loop.serve_one());
  EXPECT_TRUE(served);
  EXPECT_TRUE(slot->one_at_a_time.running()) << "the check is still out";
  // The latch must open before the join, because the worker cannot finish while the fetcher is
  // held and the join would wait for ever.
  hold.count_down();
  checking.join();
  ASSERT_TRUE(loop.serve_one());
  EXPECT_EQ(window->updates_said, "Version 9.0.0 is available");
}

TEST_F(Threads, InstallsThatEndAtOnce) {
  // Nothing on offer: journalled, nothing said to the window.
  tarnwick::install_thread(slot, weak(), updating()).join();
  EXPECT_EQ(loop.waiting(), 0u);
  EXPECT_EQ(journal().back(), "asked to install with nothing on offer");
  EXPECT_FALSE(slot->one_at_a_time.running());

  // Not inside a bundle.
  slot->knowledge.answer = Answer{"9.0.0", "https://updates.tarnwick.example/9.zip", 1};
  executable = "/usr/local/bin/Tarnwick";
  // The offer is switched on beforehand so that finding it off afterwards shows the hand-back
  // withdrew it.
  window->updates_offered = true;
  tarnwick::install_thread(slot, weak(), updating()).join();
  ASSERT_TRUE(loop.serve_one());
  EXPECT_EQ(window->updates_said,
            "This copy was not installed as an application, so it cannot replace itself");
  EXPECT_FALSE(window->updates_offered);
  EXPECT_EQ(journal().back(), "this copy is not inside a package; there is nothing to replace");

  // Something already out.
  auto claim = slot->one_at_a_time.begin();
  // The answer for 9.0.0 is still in the slot, so it is the claim held by the test, and not a
  // missing offer, that stops this press.
  tarnwick::install_thread(slot, weak(), updating()).join();
  EXPECT_EQ(loop.waiting(), 0u);
  EXPECT_EQ(journal().back(), "something was already out; the press starts nothing");
}

TEST_F(Threads, TheUpdateLineFromTheKnowledge) {
  const Answer answer{"1.2.0", "https://updates.tarnwick.example/1.2.zip", 1};
  slot->knowledge.answer = answer;
  struct Case {
    bool busy;
    std::optional<std::string> version;
    std::string said;
    bool offered;
  };
  // An offer needs a known running version older than the answer: 1.0.0 against 1.2.0 is offered,
  // but an equal or unknown version is not. Being busy comes first, even when there is something
  // to offer.
  for (const Case& c : std::vector<Case>{{false, "1.0.0", "Version 1.2.0 is available", true},
                                         {false, std::nullopt, "This is the newest version", false},
                                         {false, "1.2.0", "This is the newest version", false},
                                         {true, "1.0.0", "Checking\u2026", false}}) {
    tarnwick::show_updates(*window, *slot, c.busy, c.version);
    EXPECT_EQ(window->updates_said, c.said);
    EXPECT_EQ(window->updates_offered, c.offered);
  }
  slot->knowledge = Knowledge{};
  // Old text is put in the line first, since an empty result would otherwise look the same as a
  // line never written.
  window->updates_said = "stale";
  tarnwick::show_updates(*window, *slot, false, "1.0.0");
  EXPECT_EQ(window->updates_said, "") << "nothing learned yet: an empty line";
}

TEST_F(Threads, TheRunningVersionComesFromTheBundlesPropertyList) {
  EXPECT_EQ(tarnwick::running_version(executable), "1.0.0");
  // A path outside any bundle has no property list to read, and a path that could not be found has
  // no bundle either. Both give no version instead of an error.
  EXPECT_EQ(tarnwick::running_version(home.path() / "bare"), std::nullopt);
  EXPECT_EQ(tarnwick::running_version(std::unexpected(std::string("no path"))), std::nullopt);
}

}  // namespace
}  // namespace tarnwick_tests
