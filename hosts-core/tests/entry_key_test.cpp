/*
 * Checks when two hosts entries count as the same one, by comparing the keys made from their
 * parsed lines and looking one up by the other's hash.
 */
#include "hosts_core/entry_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace {

using hosts_core::entry_key::EntryKey;
using hosts_core::line::classify;
using hosts_core::line::Entry;

// The text must be a valid entry line: std::get throws for another kind of line.
EntryKey key_of(const std::string& text) {
  return EntryKey::of_line(std::get<Entry>(*classify(text)));
}

TEST(EntryKeyOfLine, SameAddressAndNamesInOrderRegardlessOfCaseAndZone) {
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"127.0.0.1 A.test", "127.0.0.1   a.TEST # note", true},
      {"fe80::1%en0 h", "FE80:0::1 H", true},
      {"127.0.0.1 a b", "127.0.0.1 b a", false},
      {"127.0.0.1 a", "127.0.0.1 a a", false},
      {"127.0.0.1 a", "127.0.0.2 a", false},
      {"::ffff:127.0.0.1 a", "127.0.0.1 a", false},
  };
  for (const auto& c : cases) {
    const auto a = key_of(c.a);
    const auto b = key_of(c.b);
    EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
    // Equal keys must also hash alike, or the set would miss them.
    std::unordered_set<EntryKey> seen{a};
    EXPECT_EQ(seen.contains(b), c.same) << c.a << " / " << c.b;
  }
  auto entry = std::get<Entry>(*classify("10.0.0.1 Mixed.Case other"));
  // The copying call comes first, because the entry is given away by the move below.
  const auto copied = EntryKey::of_line(entry);
  EXPECT_EQ(copied.names, (std::vector<std::string>{"mixed.case", "other"}));
  EXPECT_EQ(EntryKey::of_line(std::move(entry)), copied);
}

}  // namespace
