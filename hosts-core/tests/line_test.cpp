/*
 * Checks how one line of a hosts file is read: as blank, as a comment, as an entry with an address
 * and names, or as a refusal carrying a message and the fields at fault. Most tests run a table of
 * texts through classify, which applies limits of 4096 octets and 32 names, while classify_with
 * takes both limits as arguments. Messages are compared whole, so a change of wording, order or
 * escaping in the classifier shows up here.
 */
#include "hosts_core/line.hpp"

#include <gtest/gtest.h>

#include <string>

#include "hosts_core/markup.hpp"

namespace {

using hosts_core::line::Blank;
using hosts_core::line::classify;
using hosts_core::line::classify_with;
using hosts_core::line::Comment;
using hosts_core::line::describe_address;
using hosts_core::line::Entry;
using hosts_core::line::Field;
using hosts_core::line::Line;
namespace markup = hosts_core::markup;
using hosts_core::address::AddressError;

const std::string markup_text =
    "the line repeats the managed block's markup, which would make the file unreadable to the product that "
    "wrote it";
const std::string only_white_space =
    "the line holds only white space other than spaces and tabs, so it is neither blank nor an entry";

// Joins the names in their order with one space, whatever white space stood between them in the
// line, so a table row can state its expected names as one string. Letter case is kept.
std::string names_of(const Entry& entry) {
  std::string out;
  for (const auto& name : entry.names) out += (out.empty() ? "" : " ") + name.text();
  return out;
}

TEST(LineClassify, BlankAndCommentLines) {
  const struct {
    std::string text;
    bool blank;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"\t", true},
      {" \t \t", true},
      {"  # a word", false},
      {"#", false},
      {"\t#127.0.0.1 a.test", false},
  };
  for (const auto& c : cases) {
    const auto line = classify(c.text);
    // Stops the test before the dereferences below, which need a value.
    ASSERT_TRUE(line.has_value()) << c.text;
    EXPECT_EQ(std::holds_alternative<Blank>(*line), c.blank) << c.text;
    // Checked beside Blank so that a line read as an entry fails too; a commented-out entry must
    // stay a comment.
    EXPECT_EQ(std::holds_alternative<Comment>(*line), !c.blank) << c.text;
  }
}

// A '#' ends the entry even inside a word, so "a#b" leaves the name "a". The literals with U+00A0
// and U+3000 are split because a hex escape takes in every hex digit that follows, and the "a" or
// "b" of the next name would be read as part of it.
TEST(LineClassify, EntriesDropTheirTrailingComment) {
  const struct {
    std::string text;
    std::string names;
  } cases[] = {
      {"127.0.0.1 a.test # the api", "a.test"},
      {"127.0.0.1 a#b", "a"},
      {"127.0.0.1\ta.test\tb.test", "a.test b.test"},
      {"  127.0.0.1   Example.TEST  ", "Example.TEST"},
      {"127.0.0.1 a.test\r", "a.test"},  // a carriage return is white space here
      {"127.0.0.1\xc2\xa0"
       "a.test\xe3\x80\x80"
       "b",
       "a.test b"},  // so are U+00A0 and U+3000
      {"::1 localhost#", "localhost"},
  };
  for (const auto& c : cases) {
    const auto line = classify(c.text);
    ASSERT_TRUE(line.has_value()) << c.text << ": " << line.error().message;
    const auto* entry = std::get_if<Entry>(&*line);
    ASSERT_NE(entry, nullptr) << c.text;
    EXPECT_EQ(names_of(*entry), c.names) << c.text;
  }
  // The entry is held by value because the result of classify is a temporary that ends with this
  // statement.
  const auto entry = std::get<Entry>(*classify("10.1.2.3 a.test"));
  EXPECT_EQ(entry.address, *hosts_core::address::Address::parse("10.1.2.3"));
}

// The first text is 9 + 4087 + 1 = 4097 octets, one over the limit. "not-an-address" shows that
// missing names are reported before the address is judged. The form feed row shows that only
// spaces and tabs may stand before a comment's '#'.
TEST(LineClassify, WholeLineRefusals) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"127.0.0.1" + std::string(4087, ' ') + "x", "the line is 4097 octets long, and the limit is 4096"},
      {"127.0.0.1", "the entry has no host name, so it maps nothing"},
      {"127.0.0.1 # a.test", "the entry has no host name, so it maps nothing"},
      {"not-an-address", "the entry has no host name, so it maps nothing"},
      {"# " + std::string(markup::closing_marker), markup_text},
      {"x" + std::string(markup::opening_marker) + "x", markup_text},
      {std::string(markup::switched_off_prefix) + "127.0.0.1 a.test", markup_text},
      {std::string(markup::set_header_prefix) + "Dev", markup_text},
      {"\r", only_white_space},
      {"\xc2\xa0", only_white_space},
      {"\f # comment", only_white_space},
      {" \xe2\x80\xa8#", only_white_space},
  };
  for (const auto& c : cases) {
    const auto line = classify(c.text);
    ASSERT_FALSE(line.has_value()) << c.text;
    EXPECT_EQ(line.error().message, c.message) << c.text;
    // No fields means the refusal concerns the line as a whole, not its address or one of its
    // names.
    EXPECT_TRUE(line.error().fields.empty()) << c.text;
  }
}

TEST(LineClassify, PrefixesCountOnlyAtTheFirstCharacter) {
  // Markers count anywhere, the two prefixes only at the very start.
  EXPECT_TRUE(classify(" " + std::string(markup::switched_off_prefix) + "x").has_value());
  EXPECT_TRUE(classify("  " + std::string(markup::set_header_prefix) + "x").has_value());
}

TEST(LineClassify, LimitsPassAtExactlyTheLimit) {
  const std::string at_limit = "127.0.0.1 a" + std::string(4096 - 11, ' ');
  ASSERT_EQ(at_limit.size(), 4096u);
  EXPECT_TRUE(classify(at_limit).has_value());

  std::string names = "127.0.0.1";
  // Adds n0 to n31, exactly 32 names; n32 below is the 33rd.
  for (int i = 0; i < 32; ++i) names += " n" + std::to_string(i);
  EXPECT_TRUE(classify(names).has_value());
  names += " n32";
  const auto refused = classify(names);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "the line carries 33 names, and the limit is 32");

  // The text is 13 octets with two names and breaks both limits, yet only the length is reported,
  // so length is checked before names are counted. With 13 allowed, the name count is refused
  // instead.
  const auto small = classify_with("127.0.0.1 a b", 12, 1);
  ASSERT_FALSE(small.has_value());
  EXPECT_EQ(small.error().message, "the line is 13 octets long, and the limit is 12");
  EXPECT_EQ(classify_with("127.0.0.1 a b", 13, 1).error().message,
            "the line carries 2 names, and the limit is 1");
}

// Faults are joined with "; " into one message, address first and then names from left to right,
// and the fields follow the same order.
TEST(LineClassify, ListsEveryBadPartInLineOrder) {
  const auto line = classify("127.0.0.01 -bad a..b");
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().message,
            "\"127.0.0.01\" has a leading zero in an octet, and some tools read that as an octal number "
            "\u2014 write "
            "it without; the part \"-bad\" begins or ends with a hyphen; \"a..b\" has an empty part between "
            "two dots");
  EXPECT_EQ(line.error().fields,
            (std::vector<Field>{Field{Field::Address{}}, Field{Field::Name{0}}, Field{Field::Name{1}}}));

  // Name indexes start at 0 and count the good names too: ok.test is 0, so my_host is 1 and
  // b.test. is 2.
  const auto names_only = classify("10.0.0.1 ok.test my_host b.test.");
  ASSERT_FALSE(names_only.has_value());
  EXPECT_EQ(names_only.error().message,
            "the part \"my_host\" holds something other than letters, digits and hyphens; \"b.test.\" ends "
            "with a dot "
            "\u2014 remove it");
  EXPECT_EQ(names_only.error().fields, (std::vector<Field>{Field{Field::Name{1}}, Field{Field::Name{2}}}));
}

TEST(LineClassify, NameMessages) {
  const std::string part64(64, 'p');
  // 63 + 1 + 63 + 1 + 63 + 1 + 62 = 254 octets, with no part over 63, so only the limit on the
  // whole name is broken.
  const std::string long254 = std::string(63, 'a') + "." + std::string(63, 'a') + "." + std::string(63, 'a') +
                              "." + std::string(62, 'a');
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {"caf\xc3\xa9",
       "\"caf\xc3\xa9\" is not ASCII \u2014 enter it in its encoded xn-- form, which is what the name "
       "system carries"},
      {long254, "\"" + long254 + "\" is 254 octets long, and the limit is 253"},
      {part64 + ".x", "the part \"" + part64 + "\" is longer than the limit of 63 octets"},
      {"a.b\"c", "the part \"b\\\"c\" holds something other than letters, digits and hyphens"},
      {"a\x01", "the part \"a\\u{1}\" holds something other than letters, digits and hyphens"},
      // U+009B is a terminal's control sequence introducer; it never reaches a message raw.
      {"x\xc2\x9b[2J", "\"x\\u{9b}[2J\" is not ASCII \u2014 enter it in its encoded xn-- form, which is what "
                        "the name system carries"},
  };
  // The last row also holds a '[', but the ASCII message wins over the one about letters, digits
  // and hyphens.
  for (const auto& c : cases) {
    const auto line = classify("127.0.0.1 " + c.name);
    ASSERT_FALSE(line.has_value()) << c.name;
    EXPECT_EQ(line.error().message, c.message);
  }
}

TEST(LineDescribeAddress, QuotesTheToken) {
  EXPECT_EQ(describe_address("", AddressError::Missing), "the address is missing");
  EXPECT_EQ(describe_address("10.0.0.1%en0", AddressError::ZoneWithoutIpv6),
            "\"10.0.0.1%en0\" carries an interface identifier, which only IPv6 addresses may have");
  // Quotes and backslashes inside the token are escaped, so the quoted text in the message has a
  // clear end.
  EXPECT_EQ(describe_address("a\"b\\", AddressError::Invalid),
            "\"a\\\"b\\\\\" is not a valid IPv4 or IPv6 address");
  // The same wording must come out through classify, here for an octet above 255.
  EXPECT_EQ(classify("300.1.1.1 a").error().message, "\"300.1.1.1\" is not a valid IPv4 or IPv6 address");
}

}  // namespace
