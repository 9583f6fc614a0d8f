/*
 * Checks how a typed word is resolved to a set by name or to an entry by host, using small sets
 * held in memory. The cases fix how exact and case-blind names rank, what an ambiguous or missing
 * word reports back, and that hosts must match whole.
 */
#include "hosts_cli/addressing.hpp"

#include <gtest/gtest.h>

namespace {

using namespace hosts_cli::addressing;
using hosts_core::block::BlockLine;

std::vector<BlockSet> fixture() {
  return {
      {"Work", {BlockLine::enabled("10.0.0.1 api.example.test"), BlockLine::disabled("10.0.0.2 db.test")}},
      {"work", {BlockLine::disabled("# api.example.test"), BlockLine::enabled("127.0.0.01 broken.test")}},
      {"Dev",
       {BlockLine::enabled("  127.0.0.1 twice.test  "), BlockLine::disabled("127.0.0.2 twice.test"),
        BlockLine::enabled("::1 solo.test")}},
  };
}

TEST(Addressing, WordsToSetsAndEntries) {
  const auto sets = fixture();
  struct Case {
    std::string word;
    Addressed addressed;
  };
  // An exact name beats a case-blind one: work is set 1 although Work matches too, while WORK fits
  // neither exactly and so reports both. The host in the commented line is not counted, which
  // leaves API.Example.TEST with one entry.
  const Case cases[] = {
      {"work", addressed::Set{1}},
      {"Work", addressed::Set{0}},
      {"WORK", addressed::Ambiguous{{"Work", "work"}}},
      {"dev", addressed::Set{2}},
      {"API.Example.TEST", addressed::Entry{0, 0}},
      {"api", addressed::NotFound{{"Work", "work", "Dev"}}},
      {"db.test", addressed::Entry{0, 1}},  // a switched-off entry still carries its hosts
      {"broken.test", addressed::NotFound{{"Work", "work", "Dev"}}},  // does not classify
      {"twice.test", addressed::Ambiguous{{"Dev", "Dev"}}},
      {"solo.test", addressed::Entry{2, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(address_word(c.word, sets), c.addressed) << c.word;
  EXPECT_EQ(address_word("x", {}), Addressed{addressed::NotFound{}});
}

TEST(Addressing, HostsAcrossSetsAndWithinOne) {
  std::vector<BlockSet> sets = {{"A", {BlockLine::enabled("10.0.0.1 h.test")}},
                                {"B", {BlockLine::enabled("10.0.0.2 h.test")}}};
  EXPECT_EQ(find_entry("h.test", sets), (Found<LineAt>{Found<LineAt>::Several{{"A", "B"}}}));

  const auto dev = fixture();
  // Within one set the candidates are told apart by their line text, outer spaces kept, where
  // find_entry above uses set names.
  EXPECT_EQ(find_entry_in(2, dev, "TWICE.test"),
            (Found<LineAt>{Found<LineAt>::Several{{"  127.0.0.1 twice.test  ", "127.0.0.2 twice.test"}}}));
  EXPECT_EQ(find_entry_in(2, dev, "solo.test"), (Found<LineAt>{Found<LineAt>::One{{2, 2}}}));
  EXPECT_EQ(find_entry_in(0, dev, "solo.test"), Found<LineAt>{Found<LineAt>::Nothing{}});
  EXPECT_EQ(find_entry_in(9, dev, "solo.test"), Found<LineAt>{Found<LineAt>::Nothing{}});
}

TEST(Addressing, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(equal_ignoring_case("ApI.TeSt", "api.test"));
  // In UTF-8 these differ only in the case of the first accented letter, C3 89 against C3 A9,
  // which is not folded.
  EXPECT_FALSE(equal_ignoring_case("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"));
  EXPECT_FALSE(equal_ignoring_case("abc", "abcd"));
  EXPECT_FALSE(line_carries("10.0.0.1 api.example.test", "api"));
}

}  // namespace
