/*
 * Checks how a press becomes requests to the helper and how the reply changes the sets the client
 * holds in force. The pure toggling rules come first, then Switching is driven through a transport
 * that records requests and plays back queued replies. A press compares the wanted sets with those
 * in force, sends an apply request if they differ, and adopts them on Applied or Unchanged. A
 * system flush may follow a write. The last tests cover how raw replies are read into outcomes and
 * how values print for debugging.
 */
#include "hosts_client/switching.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "hosts_core/switching.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_ipc::Bytes;
namespace kinds = hosts_ipc::outcome::kinds;

// Records every request and answers from a queue of replies.
struct RecordingTransport {
  std::vector<Bytes> sent;
  std::deque<std::optional<Bytes>> replies;
  // An empty queue answers like a silent helper, so a test queues replies just for the requests
  // whose answers matter.
  std::optional<Bytes> ask(std::span<const std::uint8_t> request) {
    sent.emplace_back(request.begin(), request.end());
    if (replies.empty()) return std::nullopt;
    // Copied out before the pop, which destroys the element that front() refers to.
    auto reply = replies.front();
    replies.pop_front();
    return reply;
  }
};

Bytes answer(const hosts_ipc::Response& response) {
  return hosts_ipc::encode_response(response);
}

const Bytes applied = answer(hosts_ipc::Applied{});
const Bytes unchanged = answer(hosts_ipc::Unchanged{});

// Two calls with different flags give sets that differ in that flag alone, enough to make a press
// send something.
std::vector<BlockSet> one_set(bool on) {
  return {BlockSet{"a", {BlockLine{"x", on}}}};
}

TEST(SwitchingRules, WholeSetsAndSingleLines) {
  const std::vector<BlockSet> sets = {
      {"mixed",
       {BlockLine::disabled("10.0.0.1 a.test"), BlockLine::enabled("10.0.0.2 b.test"),
        BlockLine::disabled("  \t")}},
      {"off",
       {BlockLine::disabled("10.0.0.3 c.test"), BlockLine::disabled(""), BlockLine::disabled("\xC2\xA0 "),
        BlockLine::disabled("# note")}},
      {"blank", {BlockLine::disabled(""), BlockLine::disabled(" ")}},
  };

  // A set with any line on goes wholly off.
  auto toggled = hosts_core::switching::with_set_toggled(sets, 0);
  // The second line starts on, so the first press turns the set off instead of completing it.
  for (const auto& line : toggled[0].lines) EXPECT_FALSE(line.on) << line.text;
  EXPECT_EQ(toggled[1], sets[1]);

  // Pressed again: every line that is not blank comes on, blank ones stay off.
  toggled = hosts_core::switching::with_set_toggled(toggled, 0);
  // This line was off at the start: the second press does not restore the earlier mix.
  EXPECT_TRUE(toggled[0].lines[0].on);
  EXPECT_TRUE(toggled[0].lines[1].on);
  EXPECT_FALSE(toggled[0].lines[2].on);

  toggled = hosts_core::switching::with_set_toggled(sets, 1);
  EXPECT_TRUE(toggled[1].lines[0].on);
  EXPECT_FALSE(toggled[1].lines[1].on);
  EXPECT_FALSE(toggled[1].lines[2].on) << "a no-break space is white space";
  EXPECT_TRUE(toggled[1].lines[3].on) << "a comment is not blank";

  EXPECT_EQ(hosts_core::switching::with_set_toggled(sets, 2), sets) << "only blank lines: nothing changes";
  EXPECT_EQ(hosts_core::switching::with_set_toggled(sets, 3), sets) << "index past the end";

  auto flipped = hosts_core::switching::with_entry_toggled(sets, 1, 1);
  EXPECT_TRUE(flipped[1].lines[1].on) << "a single line flips whatever its text";
  // Undoing the one flip and comparing the whole list shows that no other line or set was touched.
  flipped[1].lines[1].on = false;
  EXPECT_EQ(flipped, sets);
  EXPECT_EQ(hosts_core::switching::with_entry_toggled(sets, 0, 3), sets);
  EXPECT_EQ(hosts_core::switching::with_entry_toggled(sets, 5, 0), sets);
}

TEST(Press, NothingIsSentWhenTheWantedSetsAreInForce) {
  hosts_client::Switching<RecordingTransport> client{one_set(true), {}, {}};
  // No reply is queued, so a request would have ended in NoAnswer; Unchanged here comes from the
  // client itself.
  EXPECT_EQ(client.press(one_set(true)), hosts_client::Outcome{kinds::Unchanged{}});
  EXPECT_TRUE(client.transport.sent.empty());
}

TEST(Press, SendsTheExactApplyRequest) {
  // The initialisers are the sets in force, the transport and the resets. Both resets are off so
  // that the apply request is the only one.
  hosts_client::Switching<RecordingTransport> client{one_set(false), {}, {false, false}};
  client.transport.replies.push_back(applied);
  EXPECT_EQ(client.press(one_set(true)), hosts_client::Outcome{kinds::Applied{}});
  // Written out by hand instead of built with the encoder, so a change to the wire layout fails
  // here even if encoder and decoder still agree with each other.
  const Bytes expected = {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                          0x61, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x78};
  ASSERT_EQ(client.transport.sent.size(), 1u);
  EXPECT_EQ(client.transport.sent[0], expected);
  EXPECT_EQ(client.in_force, one_set(true));
}

// The comparison with the sets in force heeds order: the same two sets swapped count as a change
// and go to the helper.
TEST(Press, SetsInAnotherOrderAreSent) {
  const std::vector<BlockSet> ab = {{"a", {}}, {"b", {}}};
  const std::vector<BlockSet> ba = {{"b", {}}, {"a", {}}};
  hosts_client::Switching<RecordingTransport> client{ab, {}, {false, false}};
  client.transport.replies.push_back(unchanged);
  EXPECT_EQ(client.press(ba), hosts_client::Outcome{kinds::Unchanged{}});
  EXPECT_EQ(client.transport.sent.size(), 1u);
  EXPECT_EQ(client.in_force, ba) << "already-so adopts the wanted sets";
}

TEST(Press, FlushFollowsOnlyAWriteAndOnlyWhenAsked) {
  const Bytes flush = {0x00, 0x01, 0x02};
  struct Case {
    std::optional<Bytes> reply;
    bool system;
    // Requests expected in all: 1 is the apply alone, 2 the apply and then the flush.
    std::size_t requests;
  };
  const Case cases[] = {
      {applied, false, 1},     {applied, true, 2},
      {unchanged, true, 1},    {answer(hosts_ipc::Refused{}), true, 1},
      {std::nullopt, true, 1},
  };
  for (const auto& c : cases) {
    // The browsers reset is on in all cases, yet the row with system off expects 1 request, so
    // that flag adds none.
    hosts_client::Switching<RecordingTransport> client{one_set(false), {}, {c.system, true}};
    client.transport.replies.push_back(c.reply);
    // The flush gets no answer; the press still reports what the apply got.
    const auto outcome = client.press(one_set(true));
    EXPECT_EQ(outcome, hosts_client::read(c.reply));
    // Must stop the test on a wrong count, because the flush is read at index 1 below.
    ASSERT_EQ(client.transport.sent.size(), c.requests);
    if (c.requests == 2) {
      EXPECT_EQ(client.transport.sent[1], flush);
    }
  }
}

TEST(Press, KeepsTheSetsInForceWhenNothingWasWritten) {
  const hosts_ipc::Issue issue{0, 1, "no"};
  const std::optional<Bytes> replies[] = {answer(hosts_ipc::Refused{{issue}}),
                                          answer(hosts_ipc::NotUnderstood{}), std::nullopt, Bytes{}};
  for (const auto& reply : replies) {
    hosts_client::Switching<RecordingTransport> client{one_set(false), {}, {}};
    // One reply for two presses: the second press finds the queue empty, which also adopts
    // nothing, and the test needs only its request.
    client.transport.replies.push_back(reply);
    client.press(one_set(true));
    EXPECT_EQ(client.in_force, one_set(false));
    // Nothing was adopted, so the same press is sent again.
    client.press(one_set(true));
    EXPECT_EQ(client.transport.sent.size(), 2u);
  }
}

// Runs each press twice from the same start, once by building a changed copy and calling press,
// once through press_set or press_entry. Outcome, requests and sets in force must match for 8
// presses with 5 replies each, 40 pairs in all.
TEST(Press, ASetOrALineChangedInPlaceIsPressedAsItsChangedCopy) {
  const std::vector<BlockSet> sets = {
      {"mixed", {BlockLine::disabled("10.0.0.1 a.test"), BlockLine::enabled("10.0.0.2 b.test")}},
      {"off", {BlockLine::disabled("10.0.0.3 c.test"), BlockLine::disabled(" ")}},
      {"blank", {BlockLine::disabled("")}},
  };
  struct Press {
    std::size_t set;
    std::optional<std::size_t> line;  // none: the whole set
  };
  // Past either end, and a set of blank lines only, change nothing.
  const Press presses[] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {0, 1}, {1, 1}, {1, 2}, {4, 0}};
  const std::optional<Bytes> replies[] = {applied, unchanged, answer(hosts_ipc::Refused{}),
                                          answer(hosts_ipc::NotUnderstood{}), std::nullopt};
  for (const auto& press : presses) {
    for (const auto& reply : replies) {
      // 99 stands for a whole-set press in the trace; no line index in the table is that high.
      SCOPED_TRACE(testing::Message() << "set " << press.set << " line " << press.line.value_or(99));
      hosts_client::Switching<RecordingTransport> copying{sets, {}, {true, true}};
      hosts_client::Switching<RecordingTransport> in_place{sets, {}, {true, true}};
      // With the system reset on, an Applied reply is followed by a flush that finds the queue
      // empty, on both clients alike.
      copying.transport.replies = {reply};
      in_place.transport.replies = {reply};
      // For a press that changes nothing, wanted equals sets, so the in-place client must also
      // send nothing and report Unchanged.
      const auto wanted = press.line ? hosts_core::switching::with_entry_toggled(sets, press.set, *press.line)
                                     : hosts_core::switching::with_set_toggled(sets, press.set);
      const auto outcome = copying.press(wanted);
      EXPECT_EQ(press.line ? in_place.press_entry(press.set, *press.line) : in_place.press_set(press.set),
                outcome);
      // Compares the full bytes in order, so the flush is covered along with the apply request.
      EXPECT_EQ(in_place.transport.sent, copying.transport.sent);
      EXPECT_EQ(in_place.in_force, copying.in_force);
    }
  }
}

TEST(Read, EveryReply) {
  // Queued twice in one refusal below, to show that read keeps the whole list, repeats included.
  const hosts_ipc::Issue issue{2, 3, "why"};
  struct Case {
    std::optional<Bytes> reply;
    hosts_client::Outcome outcome;
  };
  // Bytes that cannot be read as a response give the same outcome as no reply, so a caller has one
  // case to handle for both.
  const Case cases[] = {
      {std::nullopt, kinds::NoAnswer{}},
      {Bytes{}, kinds::NoAnswer{}},
      {Bytes{0x00, 0x01, 0x09}, kinds::NoAnswer{}},
      {Bytes{0x00, 0x01, 0x01, 0x00}, kinds::NoAnswer{}},
      {applied, kinds::Applied{}},
      {unchanged, kinds::Unchanged{}},
      {answer(hosts_ipc::Refused{{issue, issue}}), kinds::Refused{{issue, issue}}},
      {answer(hosts_ipc::Refused{}), kinds::Refused{}},
      {answer(hosts_ipc::NotUnderstood{}), kinds::NotUnderstood{}},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts_client::read(c.reply), c.outcome);
}

// Pins the exact debug text: a kind without fields prints as its bare name, and quotes inside a
// reason come out escaped.
TEST(DebugForms, ResetsAndOutcomes) {
  EXPECT_EQ(hosts_client::debug(hosts_client::Resets{true, false}),
            "Resets { system: true, browsers: false }");
  EXPECT_EQ(hosts_ipc::outcome::debug(kinds::NoAnswer{}), "NoAnswer");
  EXPECT_EQ(hosts_ipc::outcome::debug(kinds::Refused{{{1, 3, "a \"b\""}}}),
            "Refused { issues: [Issue { set_index: 1, line_number: 3, reason: \"a \\\"b\\\"\" }] }");
}

}  // namespace
