#include "hosts_helper_core/check.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hosts_core/line.hpp"
#include "hosts_core/markup.hpp"

namespace hosts_ipc {
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Issue. Failed comparisons then print the debug text instead of the library's fallback output.
inline void PrintTo(const Issue& issue, std::ostream* out) {
  *out << debug(issue);
}
}  // namespace hosts_ipc

namespace hosts_helper_core::check {
namespace {

using hosts_core::block::BlockSet;
using hosts_ipc::Issue;
using hosts_ipc::WireLine;
using hosts_ipc::WireSet;

using Sets = std::vector<WireSet>;
using Issues = std::vector<Issue>;

WireLine on(std::string text) {
  return {std::move(text), true};
}
// A switched-off line skips the grammar and takes no part in conflicts, but it is still refused
// for line breaks and markup.
WireLine off(std::string text) {
  return {std::move(text), false};
}

// Expects a refusal and returns its issues. An ASSERT macro cannot be used in a function that
// returns a value, so a request that passes is recorded as a failure and yields an empty list,
// which matches none of the expected ones.
Issues refusal_of(const Sets& sets, const Limits& limits = helper_limits) {
  auto result = check(sets, limits);
  if (result) {
    ADD_FAILURE() << "the request passed";
    return {};
  }
  return result.error();
}

const std::string closing{hosts_core::markup::closing_marker};
const std::string opening{hosts_core::markup::opening_marker};
// The reasons are compared word for word, so a new wording in the checker has to be repeated here.
const std::string markup_text = "the line repeats the managed block's own markup";
const std::string break_text = "the line holds a line break, which would write it as more than one line";
const std::string name_markup_text = "the set's name repeats the managed block's own markup";
const std::string no_name_text = "the entry has no host name, so it maps nothing";

// A passing request keeps its order, spelling and switches. Non-ASCII names, an empty name, a set
// without lines and switched-off text that is no entry at all must come back untouched.
TEST(Check, PassesTheSetsThroughUnchanged) {
  const Sets sets = {
      {"work \xE2\x80\x94 lab",
       {on("127.0.0.1 api.test"), off("999.1.1.1 x"), on(""), on("  # note"), off("")}},
      {"", {}},
      {"second", {on("::1 Local.TEST # kept"), off("not a line at all")}},
  };
  const auto result = check(sets, helper_limits);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->size(), sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_EQ((*result)[i].name, sets[i].name);
    ASSERT_EQ((*result)[i].lines.size(), sets[i].lines.size());
    for (std::size_t n = 0; n < sets[i].lines.size(); ++n) {
      EXPECT_EQ((*result)[i].lines[n].text, sets[i].lines[n].text);
      EXPECT_EQ((*result)[i].lines[n].on, sets[i].lines[n].on);
    }
  }
}

TEST(Check, AnEmptyRequestPassesWithNoSets) {
  const auto result = check(Sets{}, helper_limits);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
  // Even limits that nothing could meet do not matter without sets.
  EXPECT_TRUE(check(Sets{}, Limits{}).has_value());
}

// 256 comment lines of 4096 octets each with their line ends: exactly the
// helper's size limit.
Sets request_of_exactly_the_limit() {
  Sets sets = {{"", {}}};
  // One '#', 4094 fillers and the line end make 4096 octets, and 256 of those make 1048576. The
  // set's name is empty, so it adds nothing.
  for (int i = 0; i < 256; ++i) sets[0].lines.push_back(on("#" + std::string(4094, 'x')));
  return sets;
}

TEST(Check, SizeLimit) {
  auto sets = request_of_exactly_the_limit();
  EXPECT_TRUE(check(sets, helper_limits).has_value());

  // Names count towards the size too: one more octet tips the request over the limit.
  sets[0].name = "a";
  EXPECT_EQ(refusal_of(sets), (Issues{{0, 0, "the request is 1048577 octets and the limit is 1048576"}}));

  // The size is judged first and alone, whatever else is wrong.
  sets[0].lines.push_back(on("127.0.0.1"));
  sets[0].lines.push_back(off(closing));
  for (int i = 0; i < 300; ++i) sets.push_back({"x\ny", {on("bad")}});
  // On top of 1048577 come 10 octets for the bare address, 19 for the closing marker and 7 for
  // each of the 300 sets (3 of name, 4 of line), giving 1050706. The 302 issues or more that the
  // names, lines and count could raise stay unreported.
  EXPECT_EQ(refusal_of(sets), (Issues{{0, 0, "the request is 1050706 octets and the limit is 1048576"}}));
}

TEST(Check, EmptyLinesCountTheirLineEnds) {
  // A million empty lines would write a million line ends.
  Sets sets = {{"", std::vector<WireLine>(1'048'576, on(""))}};
  EXPECT_TRUE(check(sets, helper_limits).has_value());
  sets[0].lines.push_back(on(""));
  EXPECT_EQ(refusal_of(sets), (Issues{{0, 0, "the request is 1048577 octets and the limit is 1048576"}}));
}

TEST(Check, CountLimit) {
  // Repeated set names are allowed, and the same host mapped to the same address in each set is no
  // conflict. At 17 octets a set the total is 4352, so only the count can be refused.
  Sets sets(256, WireSet{"s", {on("10.0.0.1 a.test")}});
  EXPECT_TRUE(check(sets, helper_limits).has_value());

  sets.push_back({"s", {on("10.0.0.1 a.test")}});
  // This entry has no host name, but the count is reported alone, so no line issue joins it.
  sets[3].lines.push_back(on("127.0.0.1"));
  EXPECT_EQ(refusal_of(sets), (Issues{{0, 0, "the request carries 257 sets and the limit is 256"}}));
}

TEST(Check, UsesTheLimitsItIsGiven) {
  // The first request below meets two limits exactly: 1 + 3 octets for the first set and 1 + 1 for
  // the second make 6, in 2 sets with names of 1 octet. Each later request breaks just one limit.
  const Limits small{.request_octets = 6, .sets = 2, .name_octets = 1};
  EXPECT_TRUE(check(Sets{{"a", {on("#x")}}, {"b", {on("")}}}, small).has_value());
  EXPECT_EQ(refusal_of(Sets{{"a", {on("#xyza")}}}, small),
            (Issues{{0, 0, "the request is 7 octets and the limit is 6"}}));
  EXPECT_EQ(refusal_of(Sets{{"a", {}}, {"b", {}}, {"c", {}}}, small),
            (Issues{{0, 0, "the request carries 3 sets and the limit is 2"}}));
  EXPECT_EQ(refusal_of(Sets{{"a", {}}, {"bc", {}}}, small),
            (Issues{{1, 0, "the set's name is 2 octets and the limit is 1"}}));
}

// A bad name does not stop the check of its set's lines, so the line issue is expected in each
// case, after the name's own. A name can collect two issues, length before markup. Only the
// opening and closing markers are refused, wherever they stand in the name; line breaks are
// accepted.
TEST(Check, SetNames) {
  struct Case {
    const char* what;
    std::string name;
    Issues issues;  // for a set at position 1 whose line 2 is bad
  };
  // With the 18 octets of the closing marker appended, this gives the 275 in the combined case.
  const std::string long_name(257, 'n');
  const std::string bad_line = no_name_text;
  const std::vector<Case> cases = {
      {"256 octets", std::string(256, 'n'), {{1, 2, bad_line}}},
      {"257 octets",
       long_name,
       {{1, 0, "the set's name is 257 octets and the limit is 256"}, {1, 2, bad_line}}},
      {"the closing marker", "x " + closing + " y", {{1, 0, name_markup_text}, {1, 2, bad_line}}},
      {"the opening marker", opening, {{1, 0, name_markup_text}, {1, 2, bad_line}}},
      {"too long and a marker",
       long_name + closing,
       {{1, 0, "the set's name is 275 octets and the limit is 256"},
        {1, 0, name_markup_text},
        {1, 2, bad_line}}},
      // A header line always begins with its own prefix, so these read back.
      {"the set header prefix", std::string(hosts_core::markup::set_header_prefix) + "x", {{1, 2, bad_line}}},
      {"the switched-off prefix",
       std::string(hosts_core::markup::switched_off_prefix) + "x",
       {{1, 2, bad_line}}},
      {"a line break", "a\nb\\c\r", {{1, 2, bad_line}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The good set in front puts the tested one at position 1, which shows that the index is
    // zero-based while line numbers start at 1.
    const Sets sets = {{"first", {on("10.0.0.1 a.test")}},
                       {c.name, {on("10.0.0.2 b.test"), on("127.0.0.1")}}};
    EXPECT_EQ(refusal_of(sets), c.issues);
  }
}

TEST(Check, Lines) {
  struct Case {
    const char* what;
    WireLine line;
    std::string reason;  // empty: the line passes
  };
  // Line breaks and markup are refused whether the line is on or off, whereas grammar faults
  // matter only when it is on. A line gets a single reason, and a break outranks markup, as the
  // last case shows. Unlike set names, lines may not begin with the set header or switched-off
  // prefix either.
  const std::vector<Case> cases = {
      {"an entry", on("127.0.0.1 a.test"), ""},
      {"a blank line", on(" \t "), ""},
      {"a comment", on("  # anything 999"), ""},
      {"an address alone", on("127.0.0.1"), no_name_text},
      {"a bad switched-off line", off("999.1.1.1 x"), ""},
      {"the closing marker, switched off", off("#" + closing), markup_text},
      {"the opening marker, switched on", on(opening), markup_text},
      {"the switched-off prefix, switched off",
       off(std::string(hosts_core::markup::switched_off_prefix) + "a"), markup_text},
      {"the set header prefix, switched on", on(std::string(hosts_core::markup::set_header_prefix) + "a"),
       markup_text},
      {"a line feed, switched off", off("x\n10.0.0.66 bank.example"), break_text},
      {"a carriage return, switched off", off("# x\r10.0.0.66 bank.example"), break_text},
      {"a line feed, switched on", on("127.0.0.1 a.test\n"), break_text},
      {"a lone carriage return, switched on", on("\r"), break_text},
      {"a line break before markup", off("x\n" + closing), break_text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The valid entry in front makes the tested line number 2, so a wrong or constant line number
    // would show.
    const Sets sets = {{"s", {on("10.0.0.9 z.test"), c.line}}};
    const auto result = check(sets, helper_limits);
    if (c.reason.empty()) {
      EXPECT_TRUE(result.has_value());
    } else {
      EXPECT_EQ(refusal_of(sets), (Issues{{0, 2, c.reason}}));
    }
  }
}

TEST(Check, CarriesTheGrammarsOwnMessage) {
  // Address and both names are malformed, yet one issue is expected. Its text is taken from the
  // classifier, so this test holds no copy of the grammar's wording.
  const std::string text = "127.0.0.01 -bad a..b";
  const auto classified = hosts_core::line::classify(text);
  ASSERT_FALSE(classified.has_value());
  EXPECT_EQ(refusal_of(Sets{{"s", {on(text)}}}), (Issues{{0, 1, classified.error().message}}));
}

TEST(Check, ALineTheQuickClassifierRefusedIsNeverWritten) {
  // The grammar's words where it has any; where the two roads disagree and
  // the grammar would take the line, the line is still refused.
  EXPECT_EQ(hosts_helper_core::check::refusal_reason("127.0.0.1"),
            "the entry has no host name, so it maps nothing");
  EXPECT_EQ(hosts_helper_core::check::refusal_reason("127.0.0.1 a.test"),
            "the line did not pass the check of the line grammar");
}

// Both lines that disagree are named, the earlier one included, and letter case is ignored:
// api.test in set 0 clashes with API.test in set 1. In set 2 the switched-off line and the one
// with the invalid address raise no conflict.
TEST(Check, ConflictsComeAfterEveryLineIssue) {
  const std::string conflict = "api.test is mapped to more than one address by the sets being applied";
  const Sets sets = {
      {"zero", {on("# first"), on("127.0.0.1 api.test")}},
      {"one", {on("10.0.0.1 API.test"), on("127.0.0.1")}},
      {"two", {off("10.0.0.2 api.test"), on("999.1.1.1 api.test")}},
  };
  EXPECT_EQ(refusal_of(sets),
            (Issues{{1, 2, no_name_text},
                    {2, 2, hosts_core::line::classify("999.1.1.1 api.test").error().message},
                    {0, 2, conflict},
                    {1, 1, conflict}}));
}

TEST(Check, ConflictsNameTheirSetsByPosition) {
  // All 12 sets share one name, so only the position can tell them apart. Position 3 is listed
  // before 11, which is numeric order and not text order.
  Sets sets(12, WireSet{"same name", {}});
  // Both names on this line are mapped again in set 11, but a line gets one conflict issue, here
  // for h.test, the first name on it.
  sets[3].lines = {on("10.0.0.1 h.test b.test")};
  sets[11].lines = {off(""), on("10.0.0.2 H.TEST"), on("fe80::1 b.test"), on("::1 b.test")};
  EXPECT_EQ(refusal_of(sets),
            (Issues{
                {3, 1, "h.test is mapped to more than one address by the sets being applied"},
                {11, 2, "h.test is mapped to more than one address by the sets being applied"},
                {11, 3, "b.test is mapped to more than one address by the sets being applied"},
                {11, 4, "b.test is mapped to more than one address by the sets being applied"},
            }));
}

// Checked in place, the sets must write the very file the copied sets write,
// repeated entries left out alike, and be refused with the same issues.
TEST(Check, InPlaceWritesWhatTheCopiedSetsWrite) {
  // An existing block with CRLF line ends and a tail without a final line break lets the
  // comparison cover replacing a block as well as adding one.
  const std::string file_with_block =
      "127.0.0.1 localhost\r\n" + opening + "\r\nold\r\n" + closing + "\r\ntail";
  // The repeats differ in letter case, spacing, address spelling (::1 and 0:0::1) or name order,
  // and some are switched off. The last case maps a.test to three addresses across two sets, so it
  // compares refusals instead of files.
  const struct {
    std::string file;
    Sets sets;
  } cases[] = {
      {"", {}},
      {"127.0.0.1 localhost", {}},
      {file_with_block, {}},
      {"a\n",
       {{"one",
         {on("10.0.0.1 a.test B.test"), on("10.0.0.1 A.TEST b.test # again"), off("10.0.0.1 a.test b.test")}},
        {"two\nlines", {on("10.0.0.1 a.test"), on("10.0.0.1 a.test B.TEST"), on("10.0.0.1 b.test a.test")}},
        {"three", {on("::1 x.test"), on("0:0::1 X.test"), on("127.0.0.1 x.test"), on(""), on("# c")}}}},
      {file_with_block,
       {{"s",
         {off("10.0.0.2 c.test"), on("10.0.0.2 c.test"), on("10.0.0.2   c.test"), on("10.0.0.3 d.test")}},
        {"t", {on("10.0.0.2 C.Test"), off("10.0.0.2 c.test")}}}},
      {"x", {{"clash", {on("10.0.0.1 a.test"), on("10.0.0.2 A.test")}}, {"more", {on("10.0.0.3 a.TEST")}}}},
  };
  for (const auto& c : cases) {
    // The views are built from c.sets, which stays alive and unchanged until both results have
    // been compared.
    std::vector<hosts_ipc::SetView> views;
    for (const auto& set : c.sets) {
      hosts_ipc::SetView view{set.name, {}};
      for (const auto& line : set.lines) view.lines.push_back({line.text, line.on});
      views.push_back(std::move(view));
    }
    const auto copied = check(c.sets, helper_limits);
    const auto in_place = check_in_place(views, helper_limits);
    // Both ways must agree on passing before either result is used, since reading a value from a
    // refusal, or an error from a pass, would be undefined.
    ASSERT_EQ(in_place.has_value(), copied.has_value()) << c.file;
    if (!copied) {
      EXPECT_EQ(in_place.error(), copied.error());
      continue;
    }
    const auto file = hosts_core::block::ManagedFile::read(std::string_view(c.file));
    ASSERT_TRUE(file.has_value());
    // Rendering starts from the same parsed file both times, so a difference can come only from
    // the sets or from the two render functions.
    EXPECT_EQ(render(*file, *in_place), file->render(*copied)) << c.file;
  }
}

}  // namespace
}  // namespace hosts_helper_core::check
