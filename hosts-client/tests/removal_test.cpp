/*
 * Runs hosts_client::remove against a fake helper and two counted steps, and checks what it
 * reports. The helper is asked first, and its reply decides whether the unregister and forget
 * steps run at all. A failure in the unregister step, by contrast, does not hold back forgetting.
 * The result lists the attempts made, which describe() turns into text and succeeded() sums up.
 */
#include "hosts_client/removal.hpp"

#include <gtest/gtest.h>

namespace {

using hosts_ipc::Bytes;

// Copies the request because the span only borrows the caller's bytes, and the test compares them
// after remove has returned.
struct OneReply : hosts_client::Ask {
  std::optional<Bytes> reply;
  std::vector<Bytes> sent;
  std::optional<Bytes> ask(std::span<const std::uint8_t> request) override {
    sent.emplace_back(request.begin(), request.end());
    return reply;
  }
};

// The steps capture this, so a Steps object must stay alive and in place until remove has run
// them. The failure text is read when the step runs, not when it is made.
struct Steps {
  int unregistered = 0;
  int forgotten = 0;
  std::string unregister_failure;
  hosts_client::Step unregister() {
    return [this]() -> std::expected<void, std::string> {
      ++unregistered;
      if (!unregister_failure.empty()) return std::unexpected(unregister_failure);
      return {};
    };
  }
  hosts_client::Step forget() {
    return [this]() -> std::expected<void, std::string> {
      ++forgotten;
      return {};
    };
  }
};

TEST(Removal, AllThreeStepsWhenTheHelperConfirms) {
  // Unchanged confirms as well as Applied does. Response is spelled out in the first element
  // because the list's type is deduced from it.
  for (const auto& response : {hosts_ipc::Response{hosts_ipc::Applied{}}, {hosts_ipc::Unchanged{}}}) {
    OneReply helper;
    helper.reply = hosts_ipc::encode_response(response);
    Steps steps;
    const auto removal = hosts_client::remove(helper, steps.unregister(), steps.forget());
    EXPECT_EQ(helper.sent, std::vector<Bytes>{Bytes({0x00, 0x01, 0x03})});
    EXPECT_EQ(removal.describe(),
              "putting the system file back and removing what was kept: done\n"
              "unregistering the helper: done\n"
              "forgetting the sets, the settings and the journal: done");
    EXPECT_TRUE(removal.succeeded());
    EXPECT_FALSE(removal.old_helper);
    EXPECT_EQ(steps.unregistered, 1);
    EXPECT_EQ(steps.forgotten, 1);
  }
}

TEST(Removal, StopsWhenTheHelperDidNotConfirm) {
  struct Case {
    std::optional<Bytes> reply;
    std::string why;
    bool old_helper;
  };
  // The reason is the first issue's text; a missing or empty one gives the general wording, even
  // if a second issue has text.
  const Case cases[] = {
      {hosts_ipc::encode_response(hosts_ipc::Refused{{{0, 0, "first"}, {0, 0, "second"}}}), "first", false},
      {hosts_ipc::encode_response(hosts_ipc::Refused{}), "the helper declined", false},
      // A refusal stops the road also when its first reason says nothing.
      {hosts_ipc::encode_response(hosts_ipc::Refused{{{0, 0, ""}, {0, 0, "second"}}}), "the helper declined",
       false},
      {hosts_ipc::encode_response(hosts_ipc::NotUnderstood{}),
       "the helper is an older build and did not understand the request", true},
      {std::nullopt, "the helper did not answer", false},
      {Bytes{}, "the helper did not answer", false},
  };
  for (const auto& c : cases) {
    OneReply helper;
    helper.reply = c.reply;
    Steps steps;
    const auto removal = hosts_client::remove(helper, steps.unregister(), steps.forget());
    ASSERT_EQ(removal.attempts.size(), 1u);
    EXPECT_EQ(removal.describe(), "putting the system file back and removing what was kept: " + c.why);
    EXPECT_FALSE(removal.succeeded());
    EXPECT_EQ(removal.old_helper, c.old_helper);
    // Both counters only go up, so a sum of 0 means neither step ran.
    EXPECT_EQ(steps.unregistered + steps.forgotten, 0) << "the person's files survive";
  }
}

TEST(Removal, ForgetsEvenWhenUnregisteringFailed) {
  OneReply helper;
  helper.reply = hosts_ipc::encode_response(hosts_ipc::Applied{});
  Steps steps;
  steps.unregister_failure = "the service manager refused";
  const auto removal = hosts_client::remove(helper, steps.unregister(), steps.forget());
  // Stops here on a wrong count, since the next lines index up to 2.
  ASSERT_EQ(removal.attempts.size(), 3u);
  EXPECT_EQ(removal.attempts[1].why, "the service manager refused");
  // An empty reason marks an attempt that succeeded.
  EXPECT_EQ(removal.attempts[2].why, "");
  EXPECT_EQ(steps.forgotten, 1);
  EXPECT_FALSE(removal.succeeded());
}

// With no attempts there is nothing that failed, so it counts as success.
TEST(Removal, AnEmptyRoad) {
  const hosts_client::Removal removal;
  EXPECT_TRUE(removal.succeeded());
  EXPECT_EQ(removal.describe(), "");
}

}  // namespace
