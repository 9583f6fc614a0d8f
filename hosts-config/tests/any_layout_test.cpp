/*
 * Holds the quick reader to the TOML library's answers. The quick reader answers in two layers:
 * the outer value is empty when it leaves the text to the library, and the inner one is a
 * configuration or a refusal. Texts it takes must read the same both ways, and for texts it
 * declines, parse must give the library's answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
namespace reading = hosts_config::reading;

// The sets a person wrote by hand: no header, their own spacing, comments,
// quoted keys, keys in their own order, lines inline and over many lines,
// as tables of their own, and every string form.
const std::string by_hand =
    "# my sets\r\n"
    "version=1   # the schema\r\n"
    "\r\n"
    "[[sets]]\r\n"
    "  name = 'Dev'\r\n"
    "  id = +1_0\r\n"
    "  entries = [ {line=\"127.0.0.1 api.example.test\",on=true}, { on = false, line = '10.0.0.14 db' } ]\r\n"
    "[[ \"sets\" ]]\n"
    "\"name\" = \"caf\\u00e9 \\U0001F600\"\n"
    "entries = [\n"
    "  # the first\n"
    "  { on = true, line = \"\"\"\n"
    "two\n"
    "lines\"\"\" },\n"
    "\n"
    "  { 'on' = false, line = '''C:\\ path''' },\n"
    "]\n"
    "[[sets]]\n"
    "name = \"Prod\"\n"
    "[[ sets . entries ]]\n"
    "on = true\n"
    "line = \"203.0.113.7 shop.example.test\"\n"
    "[[sets.entries]] # another\n"
    "line = \"\"\n"
    "on = false\n";

TEST(SetsInAnyLayout, AFileWrittenByHandTakesTheQuickRoadAndReadsAsTheLibraryReadsIt) {
  const auto quick = reading::in_any_layout(by_hand);
  ASSERT_TRUE(quick.has_value()) << "went to the TOML library";
  ASSERT_TRUE(quick->has_value()) << hosts_config::text_of(quick->error());
  // Agreement with the library comes first; the checks below then pin the values that both must
  // have found.
  EXPECT_EQ(*quick, reading::by_the_library(by_hand));
  const Configuration& read = **quick;
  ASSERT_EQ(read.sets.size(), 3u);
  // The identifier was written "+1_0", which is 10, and the first line names its keys in the
  // opposite order to the second.
  EXPECT_EQ(read.sets[0], (ConfiguredSet{"Dev",
                                         {BlockLine{"127.0.0.1 api.example.test", true},
                                          BlockLine{"10.0.0.14 db", false}},
                                         10}));
  // The line feed right after the opening quotes is dropped, while the one between "two" and
  // "lines" stays. The literal string keeps its backslash. This set was given no identifier and
  // gets 11, following the 10 before it.
  EXPECT_EQ(read.sets[1],
            (ConfiguredSet{"caf\u00e9 \U0001F600", {BlockLine{"two\nlines", true}, BlockLine{"C:\\ path", false}}, 11}));
  // Each "[[sets.entries]]" table belongs to the latest "[[sets]]" above it. The entry with empty
  // text is kept as a line of its own.
  EXPECT_EQ(read.sets[2],
            (ConfiguredSet{"Prod", {BlockLine{"203.0.113.7 shop.example.test", true}, BlockLine{"", false}}, 12}));
  EXPECT_EQ(Configuration::parse(by_hand), *quick);
}

// The first set has no identifier, the second has neither name nor entries, and the version comes
// last: none of this makes the quick reader decline. The outer array may span lines and end in a
// comma.
TEST(SetsInAnyLayout, TheSetsAsOneInlineArrayTakeTheQuickRoad) {
  const std::string text =
      "sets = [ { name = \"a\", entries = [ { on = true, line = \"x\" } ] },\n"
      "         {id=3},  # three\n"
      "]\n"
      "version = 1\n";
  const auto quick = reading::in_any_layout(text);
  ASSERT_TRUE(quick.has_value());
  ASSERT_TRUE(quick->has_value());
  EXPECT_EQ(*quick, reading::by_the_library(text));
  EXPECT_EQ((*quick)->sets.size(), 2u);
}

// Texts a quick reader must leave to the TOML library: what the library
// refuses, and what it reads to a fault of the schema or to keys the
// schema does not know. The library's answer stands for each.
TEST(SetsInAnyLayout, WhatIsOutsideTheSchemaOrRefusedGoesToTheLibrary) {
  // This leaves the set's table open, so whatever a case appends lands inside that set.
  const std::string set = "[[sets]]\nname = \"a\"\n";
  const std::string lines = "entries = [ { on = true, line = \"x\" } ]\n";
  // Most cases are one step away from a text that would be taken. 4294967296 is 2^32 and still a
  // valid TOML integer, while 9223372036854775808 is 2^63, one more than a TOML integer holds. In
  // the last two cases the version follows a "[[sets]]" header, so it belongs to the set and not
  // to the document.
  const std::vector<std::string> declined = {
      "",
      "# nothing\n",
      "\xef\xbb\xbfversion = 1\n",
      "version = 1\nversion = 1\n",
      "version = -1\n",
      "version = 0x1\n",
      "version = 01\n",
      "version = 1_\n",
      "version = 1.0\n",
      "version = 4294967296\n",
      "version = \"1\"\n",
      "version = 1\r",
      "version = 1 # a\x01\n",
      "version = 1 # caf\xc3\n",
      "version = 1\nother = 1\n",
      "version = 1\n[sets]\n",
      "version = 1\n[[other]]\n",
      "version = 1\n" + set + "name = \"b\"\n",
      "version = 1\n" + set + "id = -1\n",
      "version = 1\n" + set + "id = 9223372036854775808\n",
      "version = 1\n" + set + "a.b = 1\n",
      "version = 1\n" + set + "name = \"\"\"a\\\n b\"\"\"\n",
      "version = 1\n" + set + "name = \"a\\e\"\n",
      "version = 1\n" + set + "name = \"\\uD800\"\n",
      "version = 1\n" + set + "name = \"a\r\nb\"\n",
      "version = 1\n" + set + "entries = [ { on = true } ]\n",
      "version = 1\n" + set + "entries = [ { on = true, line = \"x\", } ]\n",
      "version = 1\n" + set + "entries = [ { on = true,\n line = \"x\" } ]\n",
      "version = 1\n" + set + "entries = [ { on = 1, line = \"x\" } ]\n",
      "version = 1\n" + set + "entries = [ \"x\" ]\n",
      "version = 1\n" + set + "entries = [ , ]\n",
      "version = 1\n" + set + lines + "[[sets.entries]]\non = true\nline = \"y\"\n",
      "version = 1\n" + set + "[[sets.entries]]\non = true\n",
      "version = 1\n[[sets.entries]]\non = true\nline = \"y\"\n",
      "version = 1\n" + set + "[[sets.\"\"]]\n",
      "version = 1\nsets = []\n" + set,
      "version = 1\nsets = [ { entries = [\n] } ]\n",
      "[[sets]]\nversion = 1\n",
      set + "version = 1\n",
  };
  for (const std::string& text : declined) {
    SCOPED_TRACE(text);
    // The outer value must be empty; a refusal inside it would count as the quick reader's own
    // answer.
    EXPECT_FALSE(reading::in_any_layout(text).has_value());
    EXPECT_EQ(Configuration::parse(text), reading::by_the_library(text));
  }
}

}  // namespace
