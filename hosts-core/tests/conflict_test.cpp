/*
 * Checks which host names are reported as mapped to different addresses, and by which lines.
 * Claims come from switched-on entries across all sets and are weighed for IPv4 and IPv6 apart,
 * with names compared regardless of case and addresses regardless of zone. A conflict carries the
 * host as first spelled and its parties, each with set, line and address. Whole lists are
 * compared, so the order of conflicts and parties is checked as well.
 */
#include "hosts_core/conflict.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts_core::address::Address;
using hosts_core::block::BlockLine;
using hosts_core::conflict::Conflict;
using hosts_core::conflict::ConflictSet;
using hosts_core::conflict::detect;
using hosts_core::conflict::Party;

// The parse result is used unchecked, so the address given here must be a valid one.
Party party(std::string set, std::size_t line, std::string_view address) {
  return Party{std::move(set), line, *Address::parse(address)};
}

TEST(ConflictDetect, NothingToReport) {
  const std::vector<std::vector<ConflictSet>> cases = {
      {},
      {{"0", {}}},
      {{"0",
        {BlockLine::disabled("127.0.0.1 a.test"), BlockLine::enabled("# 10.0.0.1 a.test"),
         BlockLine::enabled("")}},
       {"1", {BlockLine::enabled("127.0.0.2 a.test")}}},
      {{"0", {BlockLine::enabled("127.0.0.1 a.test")}}, {"1", {BlockLine::enabled("::1 a.test")}}},
      {{"0", {BlockLine::enabled("127.0.0.1 a.test"), BlockLine::enabled("127.0.0.1 A.Test")}},
       {"1", {BlockLine::enabled("127.0.0.1 a.TEST b.test")}}},
      {{"0", {BlockLine::enabled("127.0.0.1 a.test")}}, {"1", {BlockLine::enabled("127.0.0.01 a.test")}}},
      {{"0", {BlockLine::enabled("fe80::1%en0 a.test")}}, {"1", {BlockLine::enabled("fe80::1 a.test")}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(detect(cases[i]).empty()) << "case " << i;
}

TEST(ConflictDetect, ReportsEveryClaimOfADisagreeingFamily) {
  const struct {
    std::vector<ConflictSet> sets;
    std::vector<Conflict> conflicts;
  } cases[] = {
      {{{"0", {BlockLine::enabled("127.0.0.1 a.test")}}, {"1", {BlockLine::enabled("127.0.0.2 A.TEST")}}},
       {{"a.test", {party("0", 1, "127.0.0.1"), party("1", 1, "127.0.0.2")}}}},
      {{{"0", {BlockLine::disabled("10.0.0.9 h.test"), BlockLine::enabled("10.0.0.1 h.test")}},
        {"1", {BlockLine::enabled("10.0.0.2 h.test")}}},
       {{"h.test", {party("0", 2, "10.0.0.1"), party("1", 1, "10.0.0.2")}}}},
      {{{"s", {BlockLine::enabled("10.0.0.1 h.test"), BlockLine::enabled("10.0.0.2 h.test")}}},
       {{"h.test", {party("s", 1, "10.0.0.1"), party("s", 2, "10.0.0.2")}}}},
      {{{"0",
         {BlockLine::enabled("10.0.0.1 H.test"), BlockLine::enabled("::1 h.test"),
          BlockLine::enabled("10.0.0.1 h.test"), BlockLine::enabled("::2 h.TEST")}},
        {"1", {BlockLine::enabled("10.0.0.2 h.test")}}},
       {{"H.test",
         {party("0", 1, "10.0.0.1"), party("0", 3, "10.0.0.1"), party("1", 1, "10.0.0.2"),
          party("0", 2, "::1"), party("0", 4, "::2")}}}},
      // Records come out in the order their host was first seen; a name mapped alike twice is no conflict.
      {{{"0", {BlockLine::enabled("10.0.0.1 b.test a.test c.test")}},
        {"1",
         {BlockLine::enabled("10.0.0.2 a.test"), BlockLine::enabled("10.0.0.1 c.test"),
          BlockLine::enabled("10.0.0.3 b.test")}}},
       {{"b.test", {party("0", 1, "10.0.0.1"), party("1", 3, "10.0.0.3")}},
        {"a.test", {party("0", 1, "10.0.0.1"), party("1", 1, "10.0.0.2")}}}},
      // Only the IPv6 family disagrees, so the IPv4 claim is no party.
      {{{"0", {BlockLine::enabled("10.0.0.1 h"), BlockLine::enabled("::1 h")}},
        {"1", {BlockLine::enabled("::2 h")}}},
       {{"h", {party("0", 2, "::1"), party("1", 1, "::2")}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(detect(c.sets), c.conflicts);
}

}  // namespace

// Names are taken in a little after they are given: a host seen again within
// a few names, or after many, must be told the same, and in the order seen.
TEST(ConflictDetect, FindsHostsSeenAgainNearAndFar) {
  for (const std::size_t between : {0, 1, 15, 16, 17, 40}) {
    std::vector<ConflictSet> sets{
        {"first", {BlockLine::enabled("10.0.0.1 near.test far.test")}}, {"filler", {}}, {"last", {}}};
    for (std::size_t i = 0; i < between; ++i)
      sets[1].lines.push_back(BlockLine::enabled("10.0.0.9 h" + std::to_string(i) + ".test"));
    sets[2].lines = {BlockLine::enabled("10.0.0.2 NEAR.test"), BlockLine::enabled("10.0.0.1 near.test"),
                     BlockLine::enabled("10.0.0.1 Far.Test h0.test")};
    std::vector<Conflict> expected{
        {"near.test",
         {party("first", 1, "10.0.0.1"), party("last", 1, "10.0.0.2"), party("last", 2, "10.0.0.1")}}};
    if (between > 0)
      expected.push_back({"h0.test", {party("filler", 1, "10.0.0.9"), party("last", 3, "10.0.0.1")}});
    EXPECT_EQ(detect(sets), expected) << between << " names between";
  }
}
