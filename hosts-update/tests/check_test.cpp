// Versions, manifests, the check's bookkeeping, the schedule, the one-at-a-
// time flag and what the update line shows.

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "hosts_update/check.hpp"
#include "hosts_update/manifest.hpp"
#include "hosts_update/state.hpp"
#include "hosts_update/version.hpp"

namespace {

using namespace hosts_update;
using version::Version;

TEST(UpdateVersion, ReadsThreeDecimalPieces) {
  struct Case {
    std::string_view text;
    std::optional<Version> read;
  };
  // Outer white space and leading zeros are accepted, while signs, inner spaces and empty pieces
  // are not. Each piece must fit 32 bits: 4294967295 reads, and 4294967296 is refused instead of
  // wrapping to 0. The limit is on the value, not the digit count, since a 24-digit piece made
  // mostly of zeros still reads while a 20-digit run of nines does not.
  const std::vector<Case> cases = {
      {"1.2.3", Version{1, 2, 3}},
      {" 1.2.3\n", Version{1, 2, 3}},
      {"01.002.0003", Version{1, 2, 3}},
      {"4294967295.0.4294967295", Version{4294967295u, 0, 4294967295u}},
      {"000000000000004294967295.0.0", Version{4294967295u, 0, 0}},
      {"4294967296.0.0", std::nullopt},
      {"99999999999999999999.0.0", std::nullopt},
      {"1.2", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"1.2.3.", std::nullopt},
      {".1.2", std::nullopt},
      {"1..2", std::nullopt},
      {"+1.2.3", std::nullopt},
      {"1.-2.3", std::nullopt},
      {"1. 2.3", std::nullopt},
      {"1.2.3a", std::nullopt},
      {"", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Version::read(c.text), c.read) << c.text;
}

TEST(UpdateVersion, ComparesMajorThenMinorThenPatch) {
  // Pieces compare as numbers. As text, "1.9.9" would sort after "1.10.0" because '9' is greater
  // than '1'.
  EXPECT_LT(*Version::read("1.9.9"), *Version::read("1.10.0"));
  EXPECT_LT(*Version::read("1.2.3"), *Version::read("2.0.0"));
  EXPECT_LT(*Version::read("1.2.3"), *Version::read("1.2.4"));
  EXPECT_EQ(*Version::read("1.2.3"), *Version::read("01.2.3"));
}

TEST(UpdateManifest, ReadsTrimmedVersionAndArchive) {
  // White space inside the quotes is trimmed, tabs included, and the unknown key notes does not
  // spoil the document.
  auto manifest = manifest::Manifest::read(
      "version = \" 1.4.0 \"\narchive = \"  https://host.test/a.zip\t\"\nnotes = 3\n");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->version, "1.4.0");
  EXPECT_EQ(manifest->archive, "https://host.test/a.zip");
}

TEST(UpdateManifest, RefusesMissingBlankMistypedOrBrokenDocuments) {
  // Both keys must be present, be strings and hold something besides white space. The last few are
  // broken as documents: a repeated key, a string left open, a web page sent in place of the
  // manifest, and nothing at all.
  const std::vector<std::string_view> refused = {
      "version = \"1.0.0\"\n",
      "archive = \"https://host.test/a.zip\"\n",
      "version = \"  \"\narchive = \"https://host.test/a.zip\"\n",
      "version = \"1.0.0\"\narchive = \"\"\n",
      "version = 1\narchive = \"https://host.test/a.zip\"\n",
      "version = \"1.0.0\"\narchive = [\"https://host.test/a.zip\"]\n",
      "version = \"1.0.0\"\nversion = \"1.0.1\"\narchive = \"https://host.test/a.zip\"\n",
      "version = \"1.0.0\narchive = \"https://host.test/a.zip\"\n",
      "<html>not found</html>",
      "",
  };
  for (auto text : refused) EXPECT_FALSE(manifest::Manifest::read(text)) << text;
}

// Answers every request with one fixed result and remembers what was asked.
class OneAnswer : public fetch::Fetch {
 public:
  explicit OneAnswer(std::expected<std::string, state::Reason> answer) : answer_(std::move(answer)) {}
  std::expected<std::string, state::Reason> text(std::string_view address,
                                                 std::chrono::milliseconds time_out) override {
    // The view is copied into a string, because the caller's text may be gone by the time the test
    // looks at it.
    asked_address = address;
    asked_time_out = time_out;
    return answer_;
  }
  std::expected<std::uint64_t, state::Reason> file(std::string_view, const std::filesystem::path&,
                                                   std::chrono::milliseconds) override {
    return std::unexpected(state::NoNetwork{});
  }
  std::string asked_address;
  std::chrono::milliseconds asked_time_out{};

 private:
  std::expected<std::string, state::Reason> answer_;
};

TEST(UpdateCheck, AsksTheFeedWithinFifteenSeconds) {
  OneAnswer feed(std::string("version = \"2.0.0\"\narchive = \"https://host.test/b.zip\"\n"));
  auto manifest = check::ask(feed);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(*manifest, (manifest::Manifest{"2.0.0", "https://host.test/b.zip"}));
  EXPECT_EQ(feed.asked_address, "https://updates.tarnwick.example/updates/zibbet/latest.toml");
  EXPECT_EQ(feed.asked_time_out, std::chrono::seconds(15));
}

TEST(UpdateCheck, GivesTheFetchersReasonOrUnreadable) {
  // A failure to fetch comes through with its own reason, status code included. Unreadable is kept
  // for text that did arrive but does not make a manifest, here one with no archive.
  OneAnswer refused(std::unexpected(state::ServerRefused{503}));
  EXPECT_EQ(check::ask(refused), std::unexpected(state::Reason(state::ServerRefused{503})));
  OneAnswer only_version(std::string("version = \"2.0.0\"\n"));
  EXPECT_EQ(check::ask(only_version), std::unexpected(state::Reason(state::Unreadable{})));
}

TEST(UpdateCheck, RecordsSuccessThenFailureKeepingTheAnswer) {
  state::Knowledge knowledge;
  // Starts with an old failure, so that the comparison after the first record proves a success
  // clears it.
  knowledge.failure = state::NoNetwork{};
  auto learned = check::record(manifest::Manifest{"1.2.3", "https://host.test/c.zip"}, knowledge, 1000);
  ASSERT_TRUE(learned);
  state::Answer answer{"1.2.3", "https://host.test/c.zip", 1000};
  EXPECT_EQ(*learned, answer);
  EXPECT_EQ(knowledge, (state::Knowledge{answer, 1000, std::nullopt}));

  // A failure moves the time of asking from 1000 to 2000 and stores its reason, but the answer
  // stays, still with learned at 1000. The last good answer therefore outlives any number of
  // failed checks like this one.
  auto failed = check::record(std::unexpected(state::TookTooLong{}), knowledge, 2000);
  EXPECT_EQ(failed, std::unexpected(state::Reason(state::TookTooLong{})));
  EXPECT_EQ(knowledge, (state::Knowledge{answer, 2000, state::TookTooLong{}}));
}

TEST(UpdateSchedule, DueOncePerDayOrWhenTheClockWentBack) {
  constexpr auto most = std::numeric_limits<state::Time>::max();
  constexpr auto least = std::numeric_limits<state::Time>::min();
  EXPECT_TRUE(schedule::due(std::nullopt, 5));
  EXPECT_FALSE(schedule::due(1000, 1000));
  // A day is 86,400 seconds, and the boundary counts as due: 86,399 seconds after the last check
  // is too early, one second later is not.
  EXPECT_FALSE(schedule::due(1000, 1000 + 86'399));
  EXPECT_TRUE(schedule::due(1000, 1000 + 86'400));
  // A last check that lies in the future means the clock was set back. Waiting for it to catch up
  // could block checks for a long time, so this is due at once.
  EXPECT_TRUE(schedule::due(1000, 999));
  // At the ends of the range a plain subtraction of the two times could overflow, so the rule has
  // to give the right answer here as well.
  EXPECT_TRUE(schedule::due(least, most));
  EXPECT_FALSE(schedule::due(most - 5, most));
  EXPECT_TRUE(schedule::due(most, least));
}

TEST(UpdateDebug, NamesReasonsAndAnswers) {
  EXPECT_EQ(state::debug(state::Reason(state::NoNetwork{})), "NoNetwork");
  EXPECT_EQ(state::debug(state::Reason(state::TookTooLong{})), "TookTooLong");
  EXPECT_EQ(state::debug(state::Reason(state::NotThere{})), "NotThere");
  EXPECT_EQ(state::debug(state::Reason(state::ServerRefused{503})), "ServerRefused(503)");
  EXPECT_EQ(state::debug(state::Reason(state::Unreadable{})), "Unreadable");
  // Quotes inside a string are escaped in the output, so the end of each field stays clear.
  EXPECT_EQ(state::debug(state::Answer{"1.2.3", "https://h/\"a\".zip", 7}),
            "Answer { version: \"1.2.3\", archive: \"https://h/\\\"a\\\".zip\", learned: 7 }");
}

TEST(UpdateOneAtATime, LetsOneHolderOutAtATimeAcrossCopies) {
  state::OneAtATime flag;
  // Copies share one state: what begins through flag shows as running through copy, and blocks it
  // too.
  state::OneAtATime copy = flag;
  EXPECT_FALSE(flag.running());
  {
    auto first = flag.begin();
    ASSERT_TRUE(first);
    EXPECT_TRUE(copy.running());
    EXPECT_FALSE(copy.begin());
    // Moving hands the duty to release over to the new guard. The flag stays up until moved leaves
    // the scope, even though first is destroyed before that.
    auto moved = std::move(*first);
    first.reset();  // the moved-from guard drops nothing
    EXPECT_TRUE(flag.running());
  }
  EXPECT_FALSE(flag.running());
  // The guard made here is a temporary, so the flag drops again at the end of the statement.
  EXPECT_TRUE(copy.begin());
}

TEST(UpdateOneAtATime, OnlyOneOfManyThreadsWins) {
  state::OneAtATime flag;
  std::atomic<int> winners = 0;
  std::atomic<bool> go = false;
  // Guards are parked here until all threads have been joined. If a winner let its guard go when
  // its thread ended, a slower thread could begin after it and be counted as a second winner.
  std::vector<std::optional<state::InFlight>> held(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < held.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      if (auto guard = flag.begin()) {
        held[i].emplace(std::move(*guard));
        ++winners;
      }
    });
  }
  // The threads spin until this is set, so that they reach begin() close together instead of one
  // by one as they are created.
  go = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(winners, 1);
}

TEST(UpdateShowing, FollowsTheFirstRuleThatApplies) {
  state::Answer newer{"1.10.0", "https://h/a.zip", 50};
  state::Answer same{"1.2.3", "https://h/a.zip", 60};
  state::Answer odd{"one", "https://h/a.zip", 70};
  auto expect = [](const char* what, const state::Knowledge& knowledge, bool busy,
                   std::optional<std::string_view> running, const state::Showing& shown) {
    EXPECT_EQ(state::showing(knowledge, busy, running), shown) << what;
  };
  auto knows = [](std::optional<state::Answer> answer, std::optional<state::Reason> failure) {
    state::Knowledge knowledge;
    knowledge.answer = std::move(answer);
    // asked is set in every case, even in the one that expects NothingYet, so it is the missing
    // answer that decides there and not whether a check was ever made.
    knowledge.asked = 1;
    knowledge.failure = failure;
    return knowledge;
  };
  // The cases run in the order of the rules: busy, then failure, then no answer, then newer or
  // not. This one has a failure and a newer answer as well, and busy still wins.
  expect("busy wins over all", knows(newer, state::NoNetwork{}), true, "1.0.0", state::Checking{});
  expect("failure over an older answer", knows(newer, state::NotThere{}), false, "1.0.0",
         state::Failed{state::NotThere{}});
  expect("nothing yet", knows(std::nullopt, std::nullopt), false, "1.0.0", state::NothingYet{});
  expect("newer is offered", knows(newer, std::nullopt), false, "1.9.9", state::Offer{"1.10.0", 50});
  expect("the same is up to date", knows(same, std::nullopt), false, "1.2.3", state::UpToDate{60});
  expect("older is up to date", knows(same, std::nullopt), false, "2.0.0", state::UpToDate{60});
  expect("running unknown", knows(newer, std::nullopt), false, std::nullopt, state::UpToDate{50});
  // "1.0" has two pieces and does not read as a version, so nothing can be called newer than it
  // and no offer is made. An unreadable answer, as in the next case, ends the same way.
  expect("running unreadable", knows(newer, std::nullopt), false, "1.0", state::UpToDate{50});
  expect("answer unreadable", knows(odd, std::nullopt), false, "0.0.1", state::UpToDate{70});
}

}  // namespace
