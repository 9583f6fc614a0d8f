#include "hosts_cli/status.hpp"

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"

namespace {

using namespace hosts_cli::status;
using hosts_cli::outcome::Row;
using hosts_cli::outcome::Tone;
using hosts_core::block::BlockLine;

std::vector<std::string> texts(const std::vector<Row>& rows) {
  std::vector<std::string> t;
  for (const auto& r : rows) t.push_back(r.text);
  return t;
}

TEST(StatusRows, MatchesBlockSetsByNameAndAlignsEveryColumn) {
  const std::vector<BlockSet> configured = {
      {"Dev",
       {BlockLine::disabled("127.0.0.1 api.example.test"),
        BlockLine::disabled("10.0.0.14 db.example.test db")}},
      {"Prod", {BlockLine::enabled("203.0.113.7 shop.example.test")}},
  };
  const std::vector<BlockSet> managed = {
      {"Dev",
       {BlockLine::enabled("127.0.0.1 api.example.test"),
        BlockLine::disabled("10.0.0.14 db.example.test db")}},
  };
  const auto rows = status_rows(configured, managed);
  EXPECT_EQ(texts(rows), (std::vector<std::string>{
                             "Dev                               on",
                             "  127.0.0.1   api.example.test    on",
                             "  10.0.0.14   db.example.test db  off",
                             "Prod                              off",
                             "  203.0.113.7 shop.example.test   off",
                         }));
  const std::vector<Tone> tones = {Tone::Green, Tone::Green, Tone::Red, Tone::Red, Tone::Red};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].tone, tones[i]) << i;
}

TEST(StatusRows, UnmatchedBlockSetsFollowAndDuplicatesPairInOrder) {
  const std::vector<BlockSet> configured = {{"Twin", {BlockLine::disabled("# first")}},
                                            {"Twin", {BlockLine::disabled("# second")}}};
  const std::vector<BlockSet> managed = {{"Old", {BlockLine::enabled("one")}},
                                         {"Twin", {BlockLine::enabled("# a")}},
                                         {"Twin", {BlockLine::disabled("# b")}}};
  EXPECT_EQ(texts(status_rows(configured, managed)), (std::vector<std::string>{
                                                         "Twin   on",
                                                         "  # a  on",
                                                         "Twin   off",
                                                         "  # b  off",
                                                         "Old    on",
                                                         "  one  on",
                                                     }));
  EXPECT_TRUE(status_rows({}, {}).empty());
}

TEST(Describe, HeadersCommentsBlanksAndSingleWords) {
  const BlockSet set{"Mixed",
                     {BlockLine::enabled("\t# note"), BlockLine::disabled("   "), BlockLine::enabled("alone"),
                      BlockLine::enabled(" 10.0.0.1\t a.test  # c ")}};
  const std::vector<Reported> expected = {
      {"Mixed", "", "", true},
      {"\t# note", "", "  ", true},
      {"   ", "", "  ", false},
      {"alone", "", "  ", true},
      {"10.0.0.1", "a.test  # c ", "  ", true},
  };
  EXPECT_EQ(describe(set), expected);
  // Only the entry line sets the address width.
  EXPECT_EQ(texts(aligned(expected))[4], "  10.0.0.1 a.test  # c   on");
  EXPECT_EQ(texts(aligned(expected))[3], "  alone                  on");
}

TEST(Describe, WidthsCountCharactersNotOctets) {
  const auto rows = aligned({{"Caf\xC3\xA9", "", "", false}, {"Cafe", "", "", false}});
  EXPECT_EQ(rows[0].text, "Caf\xC3\xA9  off");
  EXPECT_EQ(rows[1].text, "Cafe  off");
}

TEST(ManagedSets, FromFixtureHostsFiles) {
  hosts_testing::TempDir dir;
  const auto hosts = dir / "hosts";
  const std::string block =
      "127.0.0.1 localhost\n"
      "\n"
      "# >>> tarnwick managed block \xE2\x80\x94 do not edit >>>\n"
      "# >>> tarnwick node: Line\\nfeed \\t\n"
      "10.0.0.1 a.test\n"
      "# tarnwick off: 10.0.0.2 b.test\n"
      "# <<< tarnwick <<<\n";
  hosts_testing::write_file(hosts, block);
  EXPECT_EQ(managed_sets(hosts), (std::vector<BlockSet>{{"Line\nfeed \\t",
                                                         {BlockLine::enabled("10.0.0.1 a.test"),
                                                          BlockLine::disabled("10.0.0.2 b.test")}}}));
  hosts_testing::write_file(hosts, "127.0.0.1 localhost\n");
  EXPECT_TRUE(managed_sets(hosts).empty());
  hosts_testing::write_file(hosts, block + "# >>> tarnwick managed block \xE2\x80\x94 do not edit >>>\n");
  EXPECT_TRUE(managed_sets(hosts).empty()) << "a second opening marker";
  EXPECT_TRUE(managed_sets(dir / "missing").empty());
  EXPECT_TRUE(managed_sets(dir.path()).empty()) << "a folder cannot be read";

  // A block behind far more text than one read takes.
  std::string large;
  while (large.size() < 300'000) large += "172.16.0.1 machine.internal.test\n";
  hosts_testing::write_file(hosts, large + block);
  EXPECT_EQ(managed_sets(hosts).size(), 1u);
  hosts_testing::write_file(hosts, large + block.substr(0, block.size() - 10));
  EXPECT_TRUE(managed_sets(hosts).empty()) << "the closing marker was cut off";
}

}  // namespace
