/*
 * Checks the string writer against a table of chosen texts and against thousands of random ones.
 * The table pins the form and the exact characters written; both tests also send the result
 * through the TOML parser and compare it with the original text, so a form that looks right but
 * reads back differently still fails. Refused encodings and the bare key rule have tests of their
 * own.
 */
#include <gtest/gtest.h>

#include <toml++/toml.h>
#include <random>
#include <string>

#include "hosts_testing/testing.hpp"
#include "hosts_toml/emitter.hpp"

namespace {

using hosts_toml::StringForm;

// What the reader makes of `v = <literal>`, or the reader's complaint.
std::string read_back(const std::string& literal) {
  // Failures come back as text instead of an exception, so a comparison with the original shows
  // the parser's message.
  try {
    const toml::table table = toml::parse("v = " + literal + "\n");
    const auto value = table["v"].value<std::string>();
    return value ? *value : "<not a string>";
  } catch (const toml::parse_error& error) {
    return "<parse error: " + std::string(error.description()) + ">";
  }
}

struct Case {
  std::string text;
  StringForm form;
  std::string written;
};

TEST(StringLiteral, PicksThePlainestFormAndReadsBack) {
  // The rows climb from texts that need no escapes to those that need them. `"it's"` holds both
  // kinds of quote, so it takes three double quotes on each side and shows four in a row at both
  // ends. The row with four double quotes after a backslash and a line feed has its third quote
  // escaped. The row with a NUL gives its length, 13, because the text would otherwise stop at the
  // NUL.
  const Case cases[] = {
      {"", StringForm::Basic, R"("")"},
      {"127.0.0.1 a.test", StringForm::Basic, R"("127.0.0.1 a.test")"},
      {"a\tb", StringForm::Basic, R"("a\tb")"},
      {"caf\u00e9 \u2014 \U0001F600", StringForm::Basic, "\"caf\u00e9 \u2014 \U0001F600\""},
      {"it's", StringForm::Basic, R"("it's")"},
      {"say \"hi\"", StringForm::Literal, R"('say "hi"')"},
      {R"(C:\hosts)", StringForm::Literal, R"('C:\hosts')"},
      {"a\t\\", StringForm::Literal, "'a\t\\'"},
      {"\"it's\"", StringForm::MultiLineBasic, R"(""""it's"""")"},
      {"\"\"it's\"\"", StringForm::MultiLineBasic, R"("""""it's""""")"},
      {"one\ntwo", StringForm::MultiLineBasic, "\"\"\"\none\ntwo\"\"\""},
      {"\nstarts with a break", StringForm::MultiLineBasic, "\"\"\"\n\nstarts with a break\"\"\""},
      {"tab\tand\nbreak", StringForm::MultiLineBasic, "\"\"\"\ntab\\tand\nbreak\"\"\""},
      {"\\ \"it's\"", StringForm::MultiLineLiteral, R"('''\ "it's"''')"},
      {"\\\n'", StringForm::MultiLineLiteral, "'''\n\\\n''''"},
      {"'''\"\"\"", StringForm::Escaped, R"("'''\"\"\"")"},
      {"\\\n'''\"\"\"\"", StringForm::Escaped, "\"\"\"\n\\\\\n'''\"\"\\\"\"\"\"\""},
      {"cr\r", StringForm::Escaped, R"("cr\r")"},
      {"line\r\nend", StringForm::Escaped, "\"\"\"\nline\\r\nend\"\"\""},
      {std::string("nul\0bell\a\b\f\x1b\x7f", 13), StringForm::Escaped,
       R"("nul\u0000bell\u0007\b\f\u001B\u007F")"},
      {"tab\t'''", StringForm::Basic, R"("tab\t'''")"},
  };
  for (const Case& c : cases) {
    // Names the text in each failure, since all rows share the same checks.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hosts_toml::form_for(c.text), c.form);
    const auto written = hosts_toml::string_literal(c.text);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, c.written);
    EXPECT_EQ(read_back(*written), c.text);
  }
}

TEST(StringLiteral, RefusesTextThatIsNotUtf8) {
  // 0xFF occurs nowhere in UTF-8.
  EXPECT_FALSE(hosts_toml::string_literal("a\xff").has_value());
  EXPECT_FALSE(hosts_toml::string_literal("\xed\xa0\x80").has_value());  // a surrogate
}

// Random mixes of the characters that decide the form, with a few letters
// and a non-ASCII character between them, must all read back unchanged.
TEST(StringLiteral, RandomMixesReadBack) {
  // Both quotes are listed twice, which doubles their odds and makes runs of three more frequent.
  const std::string pieces[] = {"\"", "\"", "'", "'",      "\\",   "\t",  "\n",
                                "\r", "a",  " ", "\u00e9", "\x01", "\x7f"};
  // The fixed seed lets a failing round come up again on the next run.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  // Zero is included, so the empty text is tried as well.
  std::uniform_int_distribution<int> length(0, 12);
  int forms_seen[5] = {};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Half the rounds leave out the controls so the plainer forms get tried too.
    const std::size_t last = round % 2 == 0 ? std::size(pieces) - 1 : 9;
    std::uniform_int_distribution<std::size_t> pick(0, last);
    for (int n = length(random); n > 0; --n) text += pieces[round % 2 == 0 ? piece(random) : pick(random)];
    const auto written = hosts_toml::string_literal(text);
    ASSERT_TRUE(written.has_value());
    // An assertion, so the first bad text ends the test instead of being followed by thousands
    // more.
    ASSERT_EQ(read_back(*written), text) << "written as " << *written;
    // The form's value is the index, so the array needs a place for every form.
    ++forms_seen[static_cast<int>(hosts_toml::form_for(text))];
  }
  // Without this the test could pass while the random texts hardly touched one of the forms.
  for (const int seen : forms_seen) EXPECT_GT(seen, 100);
}

TEST(BareKey, LettersDigitsUnderscoreAndDash) {
  EXPECT_TRUE(hosts_toml::is_bare_key("reset-system-cache"));
  EXPECT_TRUE(hosts_toml::is_bare_key("A_1"));
  EXPECT_FALSE(hosts_toml::is_bare_key(""));
  // A dot in an unquoted key separates two keys, so this name has to be quoted.
  EXPECT_FALSE(hosts_toml::is_bare_key("a.b"));
  EXPECT_FALSE(hosts_toml::is_bare_key("a b"));
  EXPECT_FALSE(hosts_toml::is_bare_key("\u00e9"));
}

}  // namespace
