/*
 * Follows a hosts text from its split into lines, through the division around one managed block,
 * to the rendering of new sets and their reading back. ManagedFile::read gives the text before the
 * block, the block's inside and the text from the closing marker on, or an error with a line
 * counted from 1. Rendering puts the sets between those outer parts, and sets() takes them out
 * again. Expected texts are put together from the markup constants, and the last test runs render
 * and read in a circle.
 */
#include "hosts_core/block.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts_core/escaping.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_core/scanner.hpp"

namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;
using hosts_core::block::ManagedFile;
using hosts_core::block::MarkupError;
using hosts_core::scanner::scan;
using hosts_core::scanner::ScannedLine;
namespace markup = hosts_core::markup;
namespace escaping = hosts_core::escaping;

const std::string opening(markup::opening_marker);
const std::string closing(markup::closing_marker);
const std::string header(markup::set_header_prefix);
const std::string off(markup::switched_off_prefix);

// The ASSERT macros work in void functions alone, so a refusal is recorded with ADD_FAILURE and an
// empty string returned. An empty rendering can also be right, so the recorded failure is what
// tells the two apart.
std::string render(std::string_view text, const std::vector<BlockSet>& sets) {
  const auto file = ManagedFile::read(text);
  if (!file) {
    ADD_FAILURE() << "refused: " << file.error().message;
    return {};
  }
  return file->render(sets);
}

// A carriage return ends a line just when a line feed follows it: "a\rb\r" is one line without an
// ending, and "\r\r\n" keeps its first carriage return as text. A final line feed opens no further
// empty line. Text and ending of all lines joined give the input back.
TEST(BlockScan, SplitsAtLineFeedsAndKeepsEachEnding) {
  const struct {
    std::string text;
    std::vector<ScannedLine> lines;
  } cases[] = {
      {"", {}},
      {"a", {{"a", ""}}},
      {"a\n", {{"a", "\n"}}},
      {"a\r\nb\nc", {{"a", "\r\n"}, {"b", "\n"}, {"c", ""}}},
      {"\n\n", {{"", "\n"}, {"", "\n"}}},
      {"a\rb\r", {{"a\rb\r", ""}}},
      {"\r\r\n", {{"\r", "\r\n"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.text), c.lines) << c.text;
}

TEST(BlockScan, TellsALineBreakAnywhereInAText) {
  const std::string sixteen = "0123456789abcdef";
  // The breaks sit at places 7, 8, 11, 16 and 32, on both sides of eight- and sixteen-octet steps.
  // The row of odd octets holds neighbours of the two break characters and the same values with
  // the high bit set, none of which may count. Its length of 17 is given because the text holds
  // zero octets, where a plain literal would end.
  const struct {
    std::string text;
    bool held;
  } cases[] = {
      {"", false},
      {sixteen + sixteen + "x", false},
      {std::string("\x0B\x0C\x09\x0E\x8A\x8D\xFF\x00\x0B\x0C\x09\x0E\x8A\x8D\xFF\x00\x00", 17), false},
      {"\n", true},
      {"\r", true},
      {"0123456\n", true},
      {"01234567\r", true},
      {sixteen + "\r" + sixteen, true},
      {sixteen.substr(0, 11) + "\n" + sixteen, true},
      {sixteen + sixteen + "\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts_core::scanner::holds_line_break(c.text), c.held) << c.text;
}

TEST(BlockEscaping, EscapesLineBreaksAndBackslashesOnly) {
  EXPECT_EQ(escaping::escape("a\nb\\c\rd\te"), "a\\nb\\\\c\\rd\te");
  // Pairs are taken from the left, so two backslashes and an n give a backslash and a plain n. An
  // unknown pair such as \t and a lone backslash at the end stay as they are.
  const struct {
    std::string text;
    std::string plain;
  } cases[] = {
      {"\\\\", "\\"}, {"\\n", "\n"},    {"\\r", "\r"},      {"\\t", "\\t"},
      {"a\\", "a\\"}, {"\\\\n", "\\n"}, {"\\\\\\", "\\\\"}, {"\\x\\n", "\\x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(escaping::unescape(c.text), c.plain) << c.text;
  // The circle holds in this direction alone. Unescaping \t leaves it unchanged, and escaping that
  // would double its backslash.
  for (const std::string name : {"", "plain", "a\nb", "\\n", "back\\", "\r\n\\\\r", "\\\\\\n\n"}) {
    EXPECT_EQ(escaping::unescape(escaping::escape(name)), name) << name;
  }
}

// The opening marker's line belongs to none of the three parts, while the closing marker's line
// begins the part after the block. Rendering therefore writes the opening marker anew and keeps
// the closing one with whatever ending it had, even none.
TEST(BlockRead, SplitsTheFileAroundTheBlock) {
  const std::string text =
      "127.0.0.1 localhost\r\n" + opening + "\r\n" + header + "Dev\r\nx\r\n" + closing + "\r\n# after\r\n";
  const auto file = ManagedFile::read(text);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->before, "127.0.0.1 localhost\r\n");
  ASSERT_TRUE(file->block.has_value());
  EXPECT_EQ(*file->block, header + "Dev\r\nx\r\n");
  EXPECT_EQ(file->after, closing + "\r\n# after\r\n");
  EXPECT_EQ(file->newline, "\r\n");

  // Without a block the whole text counts as before. A text with no line ending to copy falls back
  // to a line feed.
  const auto plain = ManagedFile::read("a\nb");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->before, "a\nb");
  EXPECT_FALSE(plain->block.has_value());
  EXPECT_EQ(plain->after, "");
  EXPECT_EQ(plain->newline, "\n");
  EXPECT_EQ(ManagedFile::read("")->newline, "\n");
  EXPECT_EQ(ManagedFile::read("one line")->newline, "\n");

  // A block at the very end without a final line ending.
  const std::string tight_text = opening + "\n" + closing;
  const auto tight = ManagedFile::read(tight_text);
  ASSERT_TRUE(tight.has_value());
  EXPECT_EQ(tight->before, "");
  // An empty block is still a block: it holds an empty text, where a file without markers holds no
  // value.
  EXPECT_EQ(*tight->block, "");
  EXPECT_EQ(tight->after, closing);
}

TEST(BlockRead, RefusesBrokenMarkupAtItsLine) {
  const struct {
    std::string text;
    MarkupError error;
  } cases[] = {
      {"a\n" + closing + "\n" + opening + "\n", {2, "a closing marker with no opening one"}},
      {opening + "\n" + closing + "\n" + closing + "\n", {3, "a second closing marker"}},
      {opening + "\n" + opening + "\n" + closing + "\n", {2, "a second opening marker"}},
      {opening + "\n" + closing + "\n" + opening + "\n" + closing + "\n", {3, "a second opening marker"}},
      {"x\n" + opening + " \n" + closing + "\n", {2, "the opening marker's text sits inside a line"}},
      {"# " + closing + "\n" + opening + "\n" + closing + "\n",
       {1, "the closing marker's text sits inside a line"}},
      {opening + "\n" + closing + "\n# see " + opening + "\n",
       {3, "the opening marker's text sits inside a line"}},
      {opening + closing + "\n", {1, "the opening marker's text sits inside a line"}},
      {"a\n" + opening + "\nb\n", {2, "the block is opened and never closed"}},
      {opening + "\n" + closing + "\r", {2, "the closing marker's text sits inside a line"}},
      {"a\nb\nc\xff\n", {3, "the file is not valid UTF-8, so its bytes cannot be read as lines"}},
      {"a\n\xed\xa0\x80\n",
       {2, "the file is not valid UTF-8, so its bytes cannot be read as lines"}},              // surrogate
      {"\xc0\xaf", {1, "the file is not valid UTF-8, so its bytes cannot be read as lines"}},  // overlong
      {"a\n" + opening + "\n\xf4\x90\x80\x80\n" + closing,
       {3, "the file is not valid UTF-8, so its bytes cannot be read as lines"}},
  };
  for (const auto& c : cases) {
    const auto file = ManagedFile::read(c.text);
    ASSERT_FALSE(file.has_value()) << c.text;
    EXPECT_EQ(file.error(), c.error) << c.text;
  }
}

// Long runs of ASCII are passed over a word at a time: a bad octet or a
// cut-off character just after one, or a good one across a word's edge,
// must still be told right.
TEST(BlockRead, TellsUtf8AtEveryPlaceInLongAsciiRuns) {
  // The line feed makes 17 octets, so each repeat shifts what follows by one place within an
  // eight-octet word.
  const std::string run = "0123456789abcdef\n";  // two words and a line
  const struct {
    std::string text;
    std::size_t bad_line;  // 0 when the text is valid
  } cases[] = {
      {run + run + "1234567\xE2\x80\x94" + run, 0},
      {run + "\xC3\xA9" + run + "\xF0\x9F\x98\x80" + run, 0},
      {run + run + run + "abcdefg\xFF", 4},
      {run + "abcdefg\xC3", 2},
      {run + "abcdef\xE2\x80", 2},
      {run + "\xE2\x80\x94" + run + "x\xE2\x28\xA1" + run, 3},
      {run + "\xED\xA0\x80" + run, 2},
      {run + "\xF4\x90\x80\x80", 2},
      {run + "\x80" + run, 2},
  };
  for (const auto& c : cases) {
    const auto file = ManagedFile::read(c.text);
    // A valid text has no error to look at, so the checks below are passed over.
    if (c.bad_line == 0) {
      EXPECT_TRUE(file.has_value()) << c.text;
      continue;
    }
    ASSERT_FALSE(file.has_value()) << c.text;
    EXPECT_EQ(file.error(),
              (MarkupError{c.bad_line, "the file is not valid UTF-8, so its bytes cannot be read as lines"}))
        << c.text;
  }
}

TEST(BlockRender, NewBlocks) {
  const std::vector<BlockSet> dev{
      {"Dev", {BlockLine::enabled("127.0.0.1 a.test"), BlockLine::disabled("10.0.0.1 b")}}};
  const std::string block =
      opening + "\n" + header + "Dev\n127.0.0.1 a.test\n" + off + "10.0.0.1 b\n" + closing + "\n";
  const struct {
    std::string file;
    std::string rendered;
  } cases[] = {
      {"", block},
      {"127.0.0.1 localhost", "127.0.0.1 localhost\n\n" + block},
      {"127.0.0.1 localhost\n", "127.0.0.1 localhost\n\n" + block},
      {"\n", "\n\n" + block},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.file, dev), c.rendered) << c.file;
}

// A file without a block must come back octet for octet, so even a missing last line ending is not
// added.
TEST(BlockRender, NoSets) {
  // Without a block nothing is added; with one, the block is emptied and its end kept.
  for (const std::string text : {"", "a", "a\n", "a\r\nb"}) EXPECT_EQ(render(text, {}), text);
  EXPECT_EQ(render("a\n" + opening + "\n" + header + "Dev\nx\n" + closing + "\nz", {}),
            "a\n" + opening + "\n" + closing + "\nz");
}

TEST(BlockRender, ReplacesAnExistingBlockAndKeepsTheRest) {
  const std::string before = "# top \xe2\x80\x94 mine\r\n\r\n127.0.0.1 localhost\r\n";
  const std::string after = closing + "\r\n::1 localhost\r\nlast line without ending";
  const std::string text = before + opening + "\r\n" + header + "Old\r\n127.0.0.9 old.test\r\n" + after;
  // The carriage return inside the first line is text and must come out unchanged, while the lines
  // around it take the ending of the file.
  const std::vector<BlockSet> sets{
      {"New", {BlockLine::enabled("127.0.0.1 a.test\rb"), BlockLine::disabled("x")}}};
  EXPECT_EQ(render(text, sets),
            before + opening + "\r\n" + header + "New\r\n127.0.0.1 a.test\rb\r\n" + off + "x\r\n" + after);
  // A new block takes the file's \r\n for each line it writes, the blank line and the closing
  // marker included.
  EXPECT_EQ(render("a\r\n", sets), "a\r\n\r\n" + opening + "\r\n" + header +
                                       "New\r\n127.0.0.1 a.test\rb\r\n" + off + "x\r\n" + closing + "\r\n");
}

// A copy has the same address and the same names in the same order; letter case, spacing, a
// trailing comment and the zone do not count. Copies are looked for across sets, so the first line
// of Two gives way to the first line of One. Switched-off lines, comments, empty lines and texts
// that are no entry, such as an address without a name, stay even when repeated.
TEST(BlockRender, LeavesOutSwitchedOnDuplicateEntries) {
  const std::vector<BlockSet> sets{
      {"One",
       {BlockLine::enabled("127.0.0.1 A.test"), BlockLine::enabled("127.0.0.1 a b"), BlockLine::enabled("#c"),
        BlockLine::enabled(""), BlockLine::enabled("127.0.0.1")}},
      {"Two",
       {BlockLine::enabled("127.0.0.1   a.TEST # again"), BlockLine::enabled("127.0.0.1 b a"),
        BlockLine::disabled("127.0.0.1 a.test"), BlockLine::enabled("#c"), BlockLine::enabled(""),
        BlockLine::enabled("127.0.0.1"), BlockLine::enabled("fe80::1%en0 v6"),
        BlockLine::enabled("fe80::1 V6"), BlockLine::enabled("127.0.0.2 a.test")}},
  };
  EXPECT_EQ(render("", sets), opening + "\n" + header +
                                  "One\n127.0.0.1 A.test\n127.0.0.1 a b\n#c\n\n127.0.0.1\n" + header +
                                  "Two\n127.0.0.1 b a\n" + off + "127.0.0.1 a.test\n#c\n\n127.0.0.1\n" +
                                  "fe80::1%en0 v6\n127.0.0.2 a.test\n" + closing + "\n");
}

// Entries are looked up a little after they are met: a copy right after its
// first, or many entries later, is left out all the same.
TEST(BlockRender, LeavesOutCopiesNearAndFar) {
  // The counts lie close together, on both sides of sixteen and well beyond it.
  for (const std::size_t between : {0, 1, 15, 16, 17, 40}) {
    BlockSet set{"S", {BlockLine::enabled("10.0.0.1 a.test b.test")}};
    std::string expected = opening + "\n" + header + "S\n10.0.0.1 a.test b.test\n";
    for (std::size_t i = 0; i < between; ++i) {
      const auto text = "10.0.0.9 h" + std::to_string(i) + ".test";
      set.lines.push_back(BlockLine::enabled(text));
      expected += text + "\n";
    }
    set.lines.push_back(BlockLine::enabled("10.0.0.1 A.TEST b.test"));
    // The same names in another order make a different entry, so this line stays at each distance.
    set.lines.push_back(BlockLine::enabled("10.0.0.1 b.test a.test"));
    set.lines.push_back(BlockLine::enabled("10.0.0.9 H0.test"));
    expected += "10.0.0.1 b.test a.test\n";
    // H0.test repeats the first filler entry and is left out, unless there are no fillers; then it
    // is the first of its kind and stays.
    if (between == 0) expected += "10.0.0.9 H0.test\n";
    EXPECT_EQ(render("", {set}), expected + closing + "\n") << between << " entries between";
  }
}

// A raw line break in a set name would cut its header line in two, so names are escaped. A line
// text is written as it is: its backslash and n stay two characters.
TEST(BlockRender, EscapesSetNamesButNeverLineTexts) {
  const std::vector<BlockSet> sets{{"a\nb\\c", {BlockLine::disabled("x\\ny")}}};
  EXPECT_EQ(render("", sets), opening + "\n" + header + "a\\nb\\\\c\n" + off + "x\\ny\n" + closing + "\n");
}

TEST(BlockSets, ReadsTheBlockBack) {
  // The stray line before the first header belongs to no set and is dropped. A bare header gives a
  // set with an empty name, and a bare switched-off prefix a disabled line with an empty text. In
  // the second name \n becomes a line feed, \t stays as written and the double backslash becomes
  // one.
  const std::string text = "a\n" + opening + "\n# stray line before any header\n" + header + "\n" + header +
                           "Dev\\n\\t\\\\\n127.0.0.1 api.test\n" + off + "10.0.0.14 db\n\n" + off + "\n" +
                           "# a comment\n" + closing + "\n";
  const auto file = ManagedFile::read(text);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->sets(),
            (std::vector<BlockSet>{
                {"", {}},
                {"Dev\n\\t\\",
                 {BlockLine::enabled("127.0.0.1 api.test"), BlockLine::disabled("10.0.0.14 db"),
                  BlockLine::enabled(""), BlockLine::disabled(""), BlockLine::enabled("# a comment")}},
            }));
  EXPECT_TRUE(ManagedFile::read("127.0.0.1 a\n")->sets().empty());
}

TEST(BlockSets, RenderThenReadGivesTheSetsBack) {
  // No switched-on entry appears twice here, since rendering would leave the copy out and the sets
  // would not come back equal. Names may hold line breaks because they are escaped.
  const std::vector<BlockSet> sets{
      {"Dev",
       {BlockLine::enabled("127.0.0.1 api.example.test"),
        BlockLine::disabled("10.0.0.14 db.example.test db")}},
      {"odd \\name\r\nwith breaks\\",
       {BlockLine::enabled(""), BlockLine::enabled("# note"), BlockLine::disabled("")}},
      {"", {}},
      {"Prod",
       {BlockLine::enabled("203.0.113.7 shop.example.test"), BlockLine::enabled("not even an entry")}},
  };
  for (const std::string& file :
       std::vector<std::string>{"", "x", "x\r\n", "a\n" + opening + "\nold\n" + closing + "\nb\n"}) {
    const std::string rendered = render(file, sets);
    const auto again = ManagedFile::read(rendered);
    // The message is worked out when the assertion fails, so error() is not called on a file that
    // was read.
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ(again->sets(), sets);
    // Rendering the same sets into the result must change nothing, so saving twice adds no blank
    // lines and no second block.
    EXPECT_EQ(again->render(sets), rendered);
  }
}

}  // namespace
