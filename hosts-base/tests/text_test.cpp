#include "hosts_base/text.hpp"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;
  std::size_t first_bad;
};

TEST(Utf8, StrictForms) {
  const Utf8Case cases[] = {
      {"", true, 0},
      {"plain ascii", true, 11},
      {"\xE2\x80\x94", true, 3},       // em dash
      {"\xF0\x9F\x98\x80", true, 4},   // U+1F600
      {"\xF4\x8F\xBF\xBF", true, 4},   // U+10FFFF
      {"a\xC0\xAF", false, 1},         // overlong slash
      {"\xE0\x80\xAF", false, 0},      // overlong in three octets
      {"\xED\xA0\x80", false, 0},      // surrogate
      {"\xF4\x90\x80\x80", false, 0},  // above U+10FFFF
      {"ab\xFF", false, 2},            // never valid
      {"\xE2\x80", false, 0},          // cut short
      {"\xC3\x28", false, 0},          // bad continuation
      {"x\xF0\x9F\x98", false, 1},     // cut short at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hosts_base::is_utf8(c.bytes), c.valid) << hosts_base::quoted(c.bytes);
    EXPECT_EQ(hosts_base::first_invalid_utf8(c.bytes), c.first_bad) << hosts_base::quoted(c.bytes);
    // ASCII is passed over eight octets at a time: the same verdict at every
    // offset from those words, with ASCII after it or not.
    for (std::size_t before = 1; before <= 17; ++before) {
      for (const std::string after : {"", "0123456789abcdef"}) {
        const std::string bytes = std::string(before, 'a') + c.bytes + after;
        EXPECT_EQ(hosts_base::first_invalid_utf8(bytes), c.valid ? bytes.size() : before + c.first_bad)
            << before << " " << hosts_base::quoted(bytes);
      }
    }
  }
}

// ASCII is also passed over 32 octets at a time: a sequence found at any
// offset of those blocks, and of the words after them, is judged as alone.
TEST(Utf8, TheSameVerdictAtEveryOffsetOfTheWideBlocks) {
  const Utf8Case cases[] = {
      {"\xE2\x80\x94", true, 3},
      {"\xF0\x9F\x98\x80", true, 4},
      {"\xED\xA0\x80", false, 0},
      {"\xFF", false, 0},
      {"\xE2\x80", false, 0},
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 100; ++before) {
      for (const std::size_t after : {0u, 7u, 31u, 32u, 65u}) {
        const std::string bytes = std::string(before, 'a') + c.bytes + std::string(after, 'b');
        EXPECT_EQ(hosts_base::first_invalid_utf8(bytes), c.valid ? bytes.size() : before + c.first_bad)
            << before << " " << after << " " << hosts_base::quoted(c.bytes);
      }
    }
  }
  // A text of ASCII alone, of every length across a few blocks.
  for (std::size_t length = 0; length <= 100; ++length)
    EXPECT_EQ(hosts_base::first_invalid_utf8(std::string(length, 'x')), length);
}

TEST(Quoted, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(hosts_base::quoted("a.test"), "\"a.test\"");
  EXPECT_EQ(hosts_base::quoted("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
  EXPECT_EQ(hosts_base::quoted("a\nb\rc\td"), "\"a\\nb\\rc\\td\"");
  EXPECT_EQ(hosts_base::quoted(std::string("\x1b\x7f", 2)), "\"\\u{1b}\\u{7f}\"");
  EXPECT_EQ(hosts_base::quoted("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  // C1 controls, U+0080 to U+009F, are escaped like the ASCII ones; their
  // neighbours stay as they are.
  EXPECT_EQ(hosts_base::quoted("\xC2\x80\xC2\x9B[1m\xC2\x9F"), "\"\\u{80}\\u{9b}[1m\\u{9f}\"");
  EXPECT_EQ(hosts_base::quoted("\xC2\xA0\xC3\x80"), "\"\xC2\xA0\xC3\x80\"");
}

}  // namespace

namespace {

TEST(TrimWhiteSpace, UnicodeSpacesAtBothEnds) {
  EXPECT_EQ(hosts_base::trim_white_space("  a b\t"), "a b");
  EXPECT_EQ(hosts_base::trim_white_space("\xC2\xA0\xE3\x80\x80x\xE2\x80\xA8 "), "x");
  EXPECT_EQ(hosts_base::trim_white_space(" \t\r\n"), "");
  EXPECT_EQ(hosts_base::trim_white_space("\xC2\xA9"), "\xC2\xA9") << "not a space";
}

}  // namespace

namespace {

TEST(LossyUtf8, ReplacesEachBadByte) {
  EXPECT_EQ(hosts_base::lossy_utf8("/opt/\xFF"), "/opt/\xEF\xBF\xBD");
  EXPECT_EQ(hosts_base::lossy_utf8("a\xC3\xA9\xE2\x80z"), "a\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBDz");
  EXPECT_EQ(hosts_base::lossy_utf8(""), "");
}

}  // namespace
