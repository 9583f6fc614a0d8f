#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"
#include "hosts_toml/emitter.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
namespace reading = hosts_config::reading;
using hosts_toml::StringForm;

// Texts in every string form the writer picks, and every escape it writes.
const std::vector<std::string> texts = {
    "",
    "127.0.0.1 api.example.test",
    "10.0.0.1\tdb.test",              // basic, tab escaped
    "say \"hi\"",                     // literal
    "C:\\ \t tab kept",               // literal, tab as it is
    "\"it's\"",                       // multi-line basic, no line feed
    "two\nlines",                     // multi-line basic
    "\nstarts with a line feed",      // the reader drops the first one only
    "it's \"",                        // closing run of four
    "it's \"\"",                      // closing run of five
    "C:\\ \"it's\"",                  // multi-line literal
    "C:\\ 'it''s'\nover two lines'",  // multi-line literal, closing run of four
    "back\\slash\nand ''",            // closing run of five
    "\b\t\f\r\\\"\x01\x1f\x7f",       // escaped, one line
    std::string("nul \0 inside", 12),
    "cr\r\nand \"\"\" and '''",  // escaped, multi-line, every third quote
    "quotes \"\"\"\"\"\"\"\r",   // a long run
    "\"\"\"\n'''",
    "caf\u00e9 \u2014 \U0001F600 \u0085",
};

// A configuration holding each text as a name and as a line, in both
// on states, and the layouts of an empty set and of no sets at all.
std::vector<Configuration> writer_layouts() {
  std::vector<Configuration> layouts{Configuration{}, Configuration::of({ConfiguredSet{"empty", {}, 1}})};
  std::vector<ConfiguredSet> sets;
  std::uint64_t id = 1;
  for (const std::string& text : texts) {
    sets.push_back(ConfiguredSet{text, {BlockLine{text, true}, BlockLine{text, false}}, id++});
  }
  sets.push_back(ConfiguredSet{"largest", {}, 9223372036854775807u});
  layouts.push_back(Configuration::of(std::move(sets)));
  return layouts;
}

TEST(SetsReading, EveryLayoutTheWriterProducesTakesTheQuickRoad) {
  std::set<StringForm> forms;
  for (const std::string& text : texts) forms.insert(hosts_toml::form_for(text));
  EXPECT_EQ(forms.size(), 5u) << "the texts must cover every string form";

  for (const Configuration& configuration : writer_layouts()) {
    const std::string text = configuration.render();
    SCOPED_TRACE(text);
    const auto quick = reading::in_own_layout(text);
    ASSERT_TRUE(quick.has_value()) << "went to the TOML reader";
    ASSERT_TRUE(quick->has_value()) << hosts_config::text_of(quick->error());
    EXPECT_EQ(**quick, configuration);
    EXPECT_EQ(*quick, reading::as_toml(text));
  }
}

// The writer's layout with a repeated identifier: the quick road refuses it
// as the TOML road does.
TEST(SetsReading, ARepeatedIdentifierInTheWritersLayoutIsRefusedOnTheQuickRoad) {
  const std::string text = Configuration::of({ConfiguredSet{"a", {}, 7}, ConfiguredSet{"b", {}, 8}}).render();
  std::string repeated = text;
  repeated.replace(repeated.find("id = 8"), 6, "id = 7");
  const auto quick = reading::in_own_layout(repeated);
  ASSERT_TRUE(quick.has_value());
  EXPECT_EQ(*quick, reading::as_toml(repeated));
  EXPECT_EQ(*quick,
            std::unexpected(hosts_config::RefusalReason{hosts_config::refusal::DuplicateIdentifier{7}}));
}

// Texts a byte or so away from the writer's layout go to the TOML reader,
// whether it takes them or not.
TEST(SetsReading, TextsOutsideTheWritersLayoutGoToTheTomlReader) {
  const std::string own = Configuration::of({ConfiguredSet{"a", {BlockLine{"x", true}}, 1}}).render();
  const auto with = [&](std::string_view from, std::string_view to) {
    std::string text = own;
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from;
    return text.replace(at, from.size(), to);
  };
  const std::string near_misses[] = {
      own + "\n",
      own.substr(0, own.size() - 1),
      "\xef\xbb\xbf" + own,
      with("\n", "\r\n"),
      with("# tarnwick", "#  tarnwick"),
      with("version = 1", "version = 0"),
      with("version = 1", "version = 2"),
      with("id = 1", "id = 01"),
      with("id = 1", "id = +1"),
      with("id = 1", "id = 1_0"),
      with("id = 1", "id = 9223372036854775808"),
      with("id = 1\n", "id = 1 # one\n"),
      with("name = \"a\"", "name = \"a\" "),
      with("name = \"a\"", "\"name\" = \"a\""),
      with("name = \"a\"", "name = \"a\\e\""),
      with("name = \"a\"", "name = \"a\\u00e9\""),
      with("name = \"a\"", "name = \"a\\U00000041\""),
      with("name = \"a\"", "name = \"a\\u00\""),
      with("name = \"a\"", "name = \"a\rb\""),
      with("name = \"a\"", "name = \"a\nb\""),
      with("name = \"a\"", "name = 'a\x7f'"),
      with("name = \"a\"", "name = \"\"\"a\\\n  b\"\"\""),
      with("name = \"a\"", "name = \"\"\"a\"\"\"\"\"\""),
      with("name = \"a\"", "name = '''a''''''"),
      with("name = \"a\"", "name = \"a\xff\""),
      with("name = \"a\"", "name = \"a\xc3\""),
      with("name = \"a\"", "name = \"a"),
      with("{ on = true", "{ on = True"),
      with("{ on = true", "{on = true"),
      with(" },\n", " }\n"),
      with("entries = [\n", "entries = [ # lines\n"),
      with("[[sets]]\n", "[[sets]]\nname = \"b\"\n"),
      own + "\n[[sets]]\nid = 2\nname = \"b\"\nentries = []\nextra = 1\n",
      "version = 1\n",
  };
  for (const std::string& text : near_misses) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(reading::in_own_layout(text).has_value());
    EXPECT_EQ(Configuration::parse(text), reading::as_toml(text));
  }
}

}  // namespace
