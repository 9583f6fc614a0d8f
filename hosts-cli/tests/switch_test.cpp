/*
 * Runs command lines against sets held in memory and a helper that only records, then checks the
 * outcome and the requests sent. A `World` owns that state, and its seams let `run_with` reach it,
 * so a test changes fields before `run` and looks at `sent()` afterwards. The run reads the sets,
 * asks whether the helper is ready, and only then looks up the name. A request goes out only if
 * some line changes, and a flush may follow it.
 */
#include <gtest/gtest.h>

#include <deque>

#include "hosts_cli/run.hpp"
#include "one_line.hpp"

namespace {

using namespace hosts_cli;
using hosts_cli_testing::one;
using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_ipc::Bytes;
using outcome::CommandOutcome;

// A helper that answers from a queue and records what it was sent.
struct FakeHelper : hosts_client::Ask {
  std::vector<hosts_ipc::Request> sent;
  std::deque<std::optional<Bytes>> replies;
  // With nothing queued the answer is `Applied`, so a test that cares only about the request sets
  // up no reply. A queued `nullopt` plays a helper that does not answer.
  std::optional<Bytes> ask(std::span<const std::uint8_t> request) override {
    sent.push_back(*hosts_ipc::decode_request(request));
    if (replies.empty()) return hosts_ipc::encode_response(hosts_ipc::Applied{});
    auto reply = replies.front();
    replies.pop_front();
    return reply;
  }
};

struct World {
  explicit World(std::expected<std::vector<BlockSet>, std::string> given) : sets(std::move(given)) {}

  std::expected<std::vector<BlockSet>, std::string> sets;
  bool ready = true;
  bool connected = false;
  FakeHelper helper;
  // Both off, so that a change sends exactly one request unless a test asks for a flush.
  hosts_client::Resets resets{false, false};

  // The lambdas hold `this`, so the World must stay where it is for as long as the seams are in
  // use.
  run::Seams seams() {
    run::Seams s;
    s.read_sets = [this] { return sets; };
    s.helper_ready = [this] { return ready; };
    s.connect = [this]() -> std::unique_ptr<hosts_client::Ask> {
      connected = true;
      // The caller owns and destroys what `connect` returns, so it gets a thin forwarder; the
      // helper and its record stay in the World for the test to read.
      struct Borrowed : hosts_client::Ask {
        FakeHelper* to;
        explicit Borrowed(FakeHelper* h) : to(h) {}
        std::optional<Bytes> ask(std::span<const std::uint8_t> r) override { return to->ask(r); }
      };
      return std::make_unique<Borrowed>(&helper);
    };
    s.resets = [this] { return resets; };
    return s;
  }

  CommandOutcome run(std::vector<std::string> words) {
    // The result is used without a check, so the words must form a valid command line.
    const auto parsed = parse::parse(words);
    return run::run_with(*parsed, seams());
  }

  // The sets of the one apply request sent.
  std::vector<hosts_ipc::WireSet> applied() const {
    EXPECT_FALSE(sent().empty());
    return std::get<hosts_ipc::Apply>(helper.sent.at(0)).sets;
  }
  const std::vector<hosts_ipc::Request>& sent() const { return helper.sent; }
};

// Work is partly on; Dev has an entry with outer spaces; Off is wholly off and ends in an empty
// line; Blank has no entry that could be switched. The tests refer to sets by position, so the
// order matters.
std::vector<BlockSet> fixture() {
  return {
      {"Work", {BlockLine::enabled("10.0.0.1 a.test"), BlockLine::disabled("10.0.0.2 b.test")}},
      {"Dev", {BlockLine::enabled("  127.0.0.1 api.example.test  "), BlockLine::disabled("::1 db.test")}},
      {"Off", {BlockLine::disabled("10.0.0.9 off.test"), BlockLine::disabled("")}},
      {"Blank", {BlockLine::disabled(""), BlockLine::disabled("  ")}},
  };
}

TEST(Switch, SetRule) {
  struct Case {
    std::vector<std::string> words;
    CommandOutcome outcome;
    bool sends;
  };
  // One line on makes a set count as on. Work has its first line on and its second off, so
  // `toggle` turns it off, while `on` sends nothing and leaves the second line off.
  const Case cases[] = {
      {{"on", "Work"}, one(0, "\u201cWork\u201d is already on"), false},  // partly on counts as on
      {{"off", "Off"}, one(0, "\u201cOff\u201d is already off"), false},
      {{"on", "off"}, one(0, "\u201cOff\u201d is on"), true},  // stored name, not the word
      {{"off", "Work"}, one(0, "\u201cWork\u201d is off"), true},
      {{"toggle", "Work"}, one(0, "\u201cWork\u201d is off"), true},
      {{"toggle", "Off"}, one(0, "\u201cOff\u201d is on"), true},
      {{"on", "Blank"}, one(0, "\u201cBlank\u201d is on"), false},  // switching changes nothing
  };
  for (const auto& c : cases) {
    World world{fixture()};
    EXPECT_EQ(world.run(c.words), c.outcome) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(!world.sent().empty(), c.sends) << c.words[0] << " " << c.words[1];
  }
}

TEST(Switch, OffSwitchesAPartlyOnSetWhollyOffAndSendsEverySet) {
  World world{fixture()};
  world.run({"off", "Work"});
  const auto sets = world.applied();
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0].lines,
            (std::vector<hosts_ipc::WireLine>{{"10.0.0.1 a.test", false}, {"10.0.0.2 b.test", false}}));
  EXPECT_EQ(sets[1].lines[0].on, true) << "the other sets go as the sets file has them";
}

TEST(Switch, EntryRule) {
  struct Case {
    std::vector<std::string> words;
    CommandOutcome outcome;
    bool sends;
  };
  // The row shows the entry without its outer spaces, though the request has to carry the line
  // with them, as the last check of this test shows. A single word that names no set is looked up
  // among the hosts, with case ignored.
  const std::string api = "\u201c127.0.0.1 api.example.test\u201d in \u201cDev\u201d";
  const Case cases[] = {
      {{"off", "API.example.test"}, one(0, api + " is off"), true},
      {{"on", "api.example.test"}, one(0, api + " is already on"), false},
      {{"toggle", "Dev", "API.EXAMPLE.TEST"}, one(0, api + " is off"), true},
      {{"on", "db.test"}, one(0, "\u201c::1 db.test\u201d in \u201cDev\u201d is on"), true},
      {{"off", "db.test"}, one(0, "\u201c::1 db.test\u201d in \u201cDev\u201d is already off"), false},
  };
  for (const auto& c : cases) {
    World world{fixture()};
    EXPECT_EQ(world.run(c.words), c.outcome) << c.words[1];
    EXPECT_EQ(!world.sent().empty(), c.sends) << c.words[1];
  }
  World world{fixture()};
  world.run({"off", "api.example.test"});
  EXPECT_EQ(world.applied()[1].lines[0], (hosts_ipc::WireLine{"  127.0.0.1 api.example.test  ", false}));
}

TEST(Switch, WordsThatFitNothingOrMoreThanOne) {
  // Two entries of A and one of B carry h.test, so the bare host is answered with "A, A, B", one
  // name for each entry. B and b differ only in case, and the exact spelling decides between them.
  std::vector<BlockSet> sets = {
      {"A", {BlockLine::enabled("10.0.0.1 h.test"), BlockLine::enabled("10.0.0.3 h.test")}},
      {"B", {BlockLine::enabled("10.0.0.2 h.test")}},
      {"b", {}}};
  struct Case {
    std::vector<std::string> words;
    CommandOutcome outcome;
  };
  const Case cases[] = {
      {{"on", "x"}, {{{"There is no set or entry called \u201cx\u201d"}, {"Sets: A, B, b"}}, 2}},
      {{"on", "h.test"}, one(2, "\u201ch.test\u201d fits more than one: A, A, B")},
      {{"on", "x", "h.test"}, {{{"There is no set called \u201cx\u201d"}, {"Sets: A, B, b"}}, 2}},
      {{"on", "B", "h.test"}, one(0, "\u201c10.0.0.2 h.test\u201d in \u201cB\u201d is already on")},
      {{"off", "A", "H.test"},
       one(2, "\u201cH.test\u201d fits more than one: 10.0.0.1 h.test, 10.0.0.3 h.test")},
      {{"off", "b", "h.test"}, one(2, "No entry of \u201cb\u201d carries h.test")},
  };
  for (const auto& c : cases) {
    World world{sets};
    EXPECT_EQ(world.run(c.words), c.outcome) << c.words[1];
    EXPECT_TRUE(world.sent().empty());
  }
  sets.push_back({"a", {}});
  World ambiguous{sets};
  EXPECT_EQ(ambiguous.run({"on", "B", "x"}), one(2, "No entry of \u201cB\u201d carries x"));
  // Neither name is spelt WORK, so the match falls back to ignoring case and finds both.
  World folded{std::vector<BlockSet>{{"Work", {}}, {"work", {}}}};
  EXPECT_EQ(folded.run({"on", "WORK", "x"}), one(2, "\u201cWORK\u201d fits more than one: Work, work"));
}

TEST(Switch, HelperAnswersAndTheirCodes) {
  const hosts_ipc::Issue first{0, 2, "bad line"};
  const hosts_ipc::Issue second{1, 3, "worse line"};
  struct Case {
    std::optional<Bytes> reply;
    CommandOutcome outcome;
  };
  // `Unchanged` reads the same as `Applied`, since the wanted state holds either way. A refusal
  // without issues gets a general sentence, so that something is always printed, and an empty
  // reply counts as no answer.
  const Case cases[] = {
      {hosts_ipc::encode_response(hosts_ipc::Applied{}), one(0, "\u201cOff\u201d is on")},
      {hosts_ipc::encode_response(hosts_ipc::Unchanged{}), one(0, "\u201cOff\u201d is on")},
      {hosts_ipc::encode_response(hosts_ipc::Refused{{first, second}}),
       {{{"line 2: bad line"}, {"line 3: worse line"}}, 1}},
      {hosts_ipc::encode_response(hosts_ipc::Refused{}), one(1, "The helper declined the change.")},
      {hosts_ipc::encode_response(hosts_ipc::NotUnderstood{}),
       one(5,
           "The helper is an older build and did not understand the request \u2014 restart or reinstall "
           "it.")},
      {std::nullopt, one(4,
                         "The helper did not answer, so the result is unknown \u2014 check the state rather "
                         "than pressing again.")},
      {Bytes{}, one(4,
                    "The helper did not answer, so the result is unknown \u2014 check the state rather than "
                    "pressing again.")},
  };
  for (const auto& c : cases) {
    World world{fixture()};
    world.helper.replies.push_back(c.reply);
    EXPECT_EQ(world.run({"on", "Off"}), c.outcome);
  }
}

TEST(Switch, FlushFollowsADoneAnswerWhenTheSettingsAskForIt) {
  World world{fixture()};
  world.resets = {true, false};
  // The first reply answers the apply, the second leaves the flush unanswered.
  world.helper.replies = {hosts_ipc::encode_response(hosts_ipc::Applied{}), std::nullopt};
  EXPECT_EQ(world.run({"on", "Off"}).code, 0) << "an unanswered flush changes nothing";
  ASSERT_EQ(world.sent().size(), 2u);
  EXPECT_TRUE(std::holds_alternative<hosts_ipc::FlushNameCache>(world.sent()[1]));
}

TEST(Switch, TheSetsFileComesFirstThenTheHelpersStanding) {
  World refused{std::unexpected(std::string("cannot be read: /home/x/sets"))};
  // Both things are wrong at once, so code 1 rather than 3 shows that the sets are read first.
  refused.ready = false;
  EXPECT_EQ(refused.run({"on", "anything"}),
            one(1, "The configuration could not be read: cannot be read: /home/x/sets"));

  World unapproved{fixture()};
  unapproved.ready = false;
  // The name does not exist either, which would give code 2; code 3 shows that the helper's
  // standing is checked before the lookup.
  EXPECT_EQ(
      unapproved.run({"on", "no-such-name"}),
      one(3,
          "The helper has not been approved, so nothing can be applied. Open Tarnwick and approve it in "
          "System Settings, then try again."));
  EXPECT_FALSE(unapproved.connected) << "no connection before the helper is ready";
}

TEST(Switch, ARequestTheHelperWouldRefuseForItsSizeIsRefusedUnsent) {
  // A switched-off line of two mebibytes: sent, the helper would refuse it.
  World world(std::vector<BlockSet>{{"Big", {BlockLine::disabled(std::string(2 * 1024 * 1024, 'x'))}}});
  // The line alone is 2 × 1048576 = 2097152 octets, already twice the limit before anything is
  // added around it.
  const CommandOutcome outcome = world.run({"on", "Big"});
  EXPECT_EQ(outcome.code, 1) << "a refusal, not an unanswered ask";
  EXPECT_TRUE(world.sent().empty());
  bool told = false;
  for (const auto& row : outcome.rows)
    told = told || row.text.find("the request is 2097156 octets and the limit is 1048576") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
