/*
 * Checks the document writer from both ends: the exact text it produces, and what a real TOML
 * parser makes of that text. Each test builds a document call by call and then gives it up to
 * `finish`, which yields the text or, after a call that could not be honoured, no value.
 */
#include <gtest/gtest.h>

#include <toml++/toml.h>
#include <limits>
#include <string>

#include "hosts_toml/emitter.hpp"

namespace {

using hosts_toml::Document;
using hosts_toml::Value;

TEST(Document, WritesExactlyTheLinesAskedFor) {
  Document doc;
  doc.comment("a header \u2014 with a dash");
  doc.comment("");
  doc.blank_line();
  doc.assign("version", Value::integer(1));
  // The largest unsigned 64-bit value, which would come out wrong if it passed through a signed
  // integer on the way.
  doc.assign("big", Value::unsigned_integer(18446744073709551615u));
  doc.assign("negative", Value::integer(-5));
  doc.assign("flag", Value::boolean(false));
  // The space keeps this from being a bare key, so the expected line has it in quotes.
  doc.assign("odd key", Value::text("x"));
  doc.array_of_tables_header("sets");
  doc.empty_array("none");
  doc.open_array("entries");
  // The text has double quotes but no single quote, so it is expected in the literal form, without
  // backslashes.
  doc.inline_table_item({{"on", Value::boolean(true)}, {"line", Value::text("say \"hi\"")}});
  doc.inline_table_item({});
  doc.close_array();
  const auto text = std::move(doc).finish();
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text,
            "# a header \u2014 with a dash\n"
            "#\n"
            "\n"
            "version = 1\n"
            "big = 18446744073709551615\n"
            "negative = -5\n"
            "flag = false\n"
            "\"odd key\" = \"x\"\n"
            "[[sets]]\n"
            "none = []\n"
            "entries = [\n"
            "    { on = true, line = 'say \"hi\"' },\n"
            "    {},\n"
            "]\n");
}

TEST(Document, ArraysOfInlineTablesReadBack) {
  Document doc;
  doc.assign("version", Value::integer(1));
  doc.blank_line();
  doc.array_of_tables_header("sets");
  doc.assign("id", Value::unsigned_integer(7));
  doc.open_array("entries");
  // The carriage return forces escapes and the line feed must survive next to it.
  doc.inline_table_item({{"on", Value::boolean(true)}, {"line", Value::text("a\nb\r")}});
  // Runs of three of both quotes rule out each unescaped form.
  doc.inline_table_item({{"on", Value::boolean(false)}, {"line", Value::text("'''\"\"\"")}});
  doc.close_array();
  const auto text = std::move(doc).finish();
  ASSERT_TRUE(text.has_value());
  toml::table table;
  // Catching the parser's exception lets the failure show the whole document that was refused.
  try {
    table = toml::parse(*text);
  } catch (const toml::parse_error& error) {
    FAIL() << error.description() << "\n" << *text;
  }
  EXPECT_EQ(table["sets"][0]["id"].value<std::int64_t>(), 7);
  EXPECT_EQ(table["sets"][0]["entries"][0]["line"].value<std::string>(), "a\nb\r");
  EXPECT_EQ(table["sets"][0]["entries"][1]["on"].value<bool>(), false);
  EXPECT_EQ(table["sets"][0]["entries"][1]["line"].value<std::string>(), "'''\"\"\"");
}

TEST(Document, SpoiledByWhatTomlCannotHold) {
  // Every document starts with a good assignment, so a missing result can be put down to the call
  // under test.
  const auto spoiled = [](auto build) {
    Document doc;
    doc.assign("fine", Value::integer(1));
    build(doc);
    return !std::move(doc).finish().has_value();
  };
  // 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte.
  EXPECT_TRUE(spoiled([](Document& d) { d.assign("k", Value::text("bad \xc3")); }));
  // A comment ends at the line feed, so the second word would be read as document content.
  EXPECT_TRUE(spoiled([](Document& d) { d.comment("two\nlines"); }));
  EXPECT_TRUE(spoiled([](Document& d) { d.comment("carriage\rreturn"); }));
  EXPECT_TRUE(spoiled([](Document& d) { d.assign("", Value::integer(1)); }));
  // The two dots leave an empty name between them.
  EXPECT_TRUE(spoiled([](Document& d) { d.array_of_tables_header("a..b"); }));
  EXPECT_TRUE(spoiled([](Document& d) { d.array_of_tables_header(""); }));
  EXPECT_TRUE(spoiled([](Document& d) { d.inline_table_item({{"k", Value::text("\xff")}}); }));
  // The counterpart to the cases above: it shows that the helper does not report every document as
  // spoiled.
  EXPECT_FALSE(spoiled([](Document& d) { d.comment("fine"); }));
}

}  // namespace
