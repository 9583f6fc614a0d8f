/*
 * Pins down the sets file from both sides: the exact bytes that render produces, and what parse,
 * read and read_from accept, repair or refuse. Most tests take a text or a Configuration through
 * one direction and compare the result in full, often going back again to prove that nothing is
 * lost. The writing tests also list the folder afterwards, so that a leftover temporary file shows
 * up. The rule behind them is that write_to replaces a damaged file, but leaves one that reads as
 * a newer schema untouched.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_config::BlockLine;
using hosts_config::Configuration;
using hosts_config::ConfiguredSet;
using hosts_config::RefusalReason;
namespace refusal = hosts_config::refusal;
namespace fs = std::filesystem;

// Compared byte for byte with what render puts first, whatever version number the text that was
// read carried. After it comes either "sets = []" or, for each set, a blank line and a [[sets]]
// table.
const std::string header =
    "# tarnwick \u2014 the sets you own.\n"
    "#\n"
    "# Yours to edit. The product reads this file and writes the managed block of the system\n"
    "# hosts file from it, never the other way round. `on` says the entry is in force.\n"
    "\n"
    "version = 1\n";

// Sorted because directory_iterator promises no order. Names are taken from this one level only,
// and a missing folder throws.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The display text of what reading this text at this path refuses, or "taken".
std::string refusal_of(const std::string& text, const fs::path& path) {
  hosts_testing::write_file(path, text);
  const auto read = Configuration::read_from(path);
  return read ? "taken" : read.error().display();
}

// A missing file is a success with no sets, unlike an empty file, which is refused for its missing
// version key.
TEST(SetsFile, NoFileIsAnEmptyConfigurationThatRendersTheHeader) {
  hosts_testing::TempHome home;
  const auto read = Configuration::read();
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->sets.empty());
  EXPECT_EQ(read->highest_id, 0u);
  EXPECT_EQ(read->render(), header + "sets = []\n");
}

// The sets cover the choice of string form. Plain text is a basic string, and text with double
// quotes alone becomes a literal. With both kinds of quote it is multi-line basic, and with a
// backslash as well it is multi-line literal. A tab or control character in otherwise plain text
// is escaped.
TEST(SetsFile, RendersEachSetInItsOneLayout) {
  const Configuration configuration = Configuration::of({
      ConfiguredSet{
          "Work", {BlockLine{"127.0.0.1 api.example.test", true}, BlockLine{"# staging", false}}, 3},
      ConfiguredSet{"", {}, 9},
      ConfiguredSet{"say \"hi\"", {BlockLine{"10.0.0.1\tdb.test", false}}, 4},
      ConfiguredSet{"\"it's\"", {BlockLine{"", false}}, 5},
      ConfiguredSet{"C:\\ \"it's\"", {BlockLine{"\x01", true}}, 6},
  });
  // The highest identifier is the maximum, not the last: the order here is 3, 9, 4, 5, 6.
  // Rendering keeps that order and does not sort.
  EXPECT_EQ(configuration.highest_id, 9u);
  // The name "it's" in its own double quotes shows four quotes at each end: three delimit the
  // string and one belongs to the text.
  EXPECT_EQ(configuration.render(), header +
                                        "\n"
                                        "[[sets]]\n"
                                        "id = 3\n"
                                        "name = \"Work\"\n"
                                        "entries = [\n"
                                        "    { on = true, line = \"127.0.0.1 api.example.test\" },\n"
                                        "    { on = false, line = \"# staging\" },\n"
                                        "]\n"
                                        "\n"
                                        "[[sets]]\n"
                                        "id = 9\n"
                                        "name = \"\"\n"
                                        "entries = []\n"
                                        "\n"
                                        "[[sets]]\n"
                                        "id = 4\n"
                                        "name = 'say \"hi\"'\n"
                                        "entries = [\n"
                                        "    { on = false, line = \"10.0.0.1\\tdb.test\" },\n"
                                        "]\n"
                                        "\n"
                                        "[[sets]]\n"
                                        "id = 5\n"
                                        "name = \"\"\"\"it's\"\"\"\"\n"
                                        "entries = [\n"
                                        "    { on = false, line = \"\" },\n"
                                        "]\n"
                                        "\n"
                                        "[[sets]]\n"
                                        "id = 6\n"
                                        "name = '''C:\\ \"it's\"'''\n"
                                        "entries = [\n"
                                        "    { on = true, line = \"\\u0001\" },\n"
                                        "]\n");
  const auto back = Configuration::parse(configuration.render());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, configuration);
}

// A hand-written file in older and looser spellings comes back in the one
// layout: version 1, unknown keys gone, identifiers numbered, inline entries.
TEST(SetsFile, LooserSpellingsAreWrittenBackInTheOneLayout) {
  // Identifier 0 and a missing identifier both ask for a number. The largest one given is 4, so
  // the first set becomes 5 and the third becomes 6, while the second keeps 4.
  const std::string hand_written =
      "# my own notes\r\n"
      "version = 0\r\n"
      "colour = \"blue\"\r\n"
      "\n"
      "[[sets]]\n"
      "id = 0\n"
      "name = 'C:\\ stuff'  # a literal\n"
      "extra = { deep = 1 }\n"
      "[[sets.entries]]\n"
      "line = \"127.0.0.1 a.test\"\n"
      "on = true\n"
      "note = \"dropped\"\n"
      "[[sets.entries]]\n"
      "on = false\n"
      "line = '''\n"
      "two\n"
      "lines'''\n"
      "\n"
      "[[sets]]\n"
      "id = 4\n"
      "name = \"\"\"tab\there\"\"\"\n"
      "\n"
      "[[sets]]\n"
      "entries = [ { line = \"cr\\r\", on = true }, {on=false,line=\"\\u00e9\"} ]\n";
  const auto read = Configuration::parse(hand_written);
  ASSERT_TRUE(read.has_value()) << hosts_config::text_of(read.error());
  EXPECT_EQ(read->highest_id, 6u);
  EXPECT_EQ(read->render(), header +
                                "\n"
                                "[[sets]]\n"
                                "id = 5\n"
                                "name = 'C:\\ stuff'\n"
                                "entries = [\n"
                                "    { on = true, line = \"127.0.0.1 a.test\" },\n"
                                "    { on = false, line = \"\"\"\ntwo\nlines\"\"\" },\n"
                                "]\n"
                                "\n"
                                "[[sets]]\n"
                                "id = 4\n"
                                "name = \"tab\\there\"\n"
                                "entries = []\n"
                                "\n"
                                "[[sets]]\n"
                                "id = 6\n"
                                "name = \"\"\n"
                                "entries = [\n"
                                "    { on = true, line = \"cr\\r\" },\n"
                                "    { on = false, line = \"\u00e9\" },\n"
                                "]\n");
}

TEST(SetsFile, IdentifiersAreNumberedOnFromTheLargestInFileOrder) {
  // Each character of the argument makes one set: a digit is its identifier and '-' leaves the key
  // out. The result lists the identifiers in file order and then the highest, or gives the refusal
  // text.
  const auto numbered = [](const std::string& ids) {
    std::string text = "version = 1\n";
    for (const char id : ids) text += id == '-' ? "[[sets]]\n" : std::string("[[sets]]\nid = ") + id + "\n";
    const auto read = Configuration::parse(text);
    if (!read) return hosts_config::text_of(read.error());
    std::string out;
    for (const auto& set : read->sets) out += std::to_string(set.id) + " ";
    return out + "highest " + std::to_string(read->highest_id);
  };
  // New numbers start above the largest identifier in the whole file, not above the one just
  // before: in "-92-" the largest is 9, so the gaps become 10 and 11.
  EXPECT_EQ(numbered("5-3"), "5 6 3 highest 6");
  EXPECT_EQ(numbered("0"), "1 highest 1");
  EXPECT_EQ(numbered("--"), "1 2 highest 2");
  EXPECT_EQ(numbered("-92-"), "10 9 2 11 highest 11");
  // Order matters for 0. A set without the key holds 0 until numbering, so a later explicit 0
  // collides with it, whereas in "0-" the set without the key comes second and both are numbered.
  EXPECT_EQ(numbered("-0"), "has two sets claiming the identifier 0");
  EXPECT_EQ(numbered("0-"), "1 2 highest 2");
  EXPECT_EQ(numbered("727"), "has two sets claiming the identifier 7");
}

TEST(SetsFile, TheLargestReadableIdentifierIsKeptAndNothingAboveItIsWritten) {
  hosts_testing::TempHome home;
  // This is 2^63 - 1, the largest TOML integer that fits in 64 signed bits. The second set is
  // numbered one above it, which an unsigned 64-bit identifier can hold but the reader refuses as
  // out of range.
  const auto read = Configuration::parse("version = 1\n[[sets]]\nid = 9223372036854775807\n[[sets]]\n");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->sets[1].id, 9223372036854775808u);
  // That file could not be read back, so it is not written.
  const fs::path path = home.path() / "sets";
  EXPECT_FALSE(read->write_to(path));
  EXPECT_FALSE(fs::exists(path));
  // The write is turned down without leaving a temporary file behind.
  EXPECT_TRUE(names_in(home.path()).empty());
}

TEST(SetsFile, RefusalsSayWhatIsWrongAndWhere) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  const std::string where = ": " + path.string();
  const std::string not_ours = "is not a configuration this build reads (";
  // Columns count from 1 and point at the offending value, or at the table when a key is missing
  // from it: in "sets = 3" the value is at column 8. Version 4294967295 still fits the range and
  // is refused as newer, while 4294967296 is out of range. With version 2 and a wrongly typed
  // entries key the type error wins, so the shape is checked before the schema number.
  const std::pair<std::string, std::string> cases[] = {
      {"", not_ours + "missing key \"version\")"},
      {"# only a comment\n\n", not_ours + "missing key \"version\")"},
      {"version = 1\nversion = 1\n", not_ours + "TOML parse error at line 2, column "},
      {"version = \n", not_ours + "TOML parse error at line 1, column 11: "},
      {"version = \"1\"\n",
       not_ours + "TOML parse error at line 1, column 11: \"version\" is a string, expected an integer)"},
      {"version = -1\n",
       not_ours + "TOML parse error at line 1, column 11: \"version\" is -1, out of range 0 to 4294967295)"},
      {"version = 4294967296\n",
       not_ours +
           "TOML parse error at line 1, column 11: \"version\" is 4294967296, out of range 0 to 4294967295)"},
      {"version = 99999999999999999999\n", not_ours + "TOML parse error at line 1, column "},
      {"version = 1\nsets = 3\n",
       not_ours +
           "TOML parse error at line 2, column 8: \"sets\" is an integer, expected an array of tables)"},
      {"version = 1\nsets = [1]\n",
       not_ours +
           "TOML parse error at line 2, column 9: \"sets\" is an integer, expected an array of tables)"},
      {"version = 1\n[[sets]]\nid = -2\n",
       not_ours +
           "TOML parse error at line 3, column 6: \"id\" is -2, out of range 0 to 9223372036854775807)"},
      {"version = 1\n[[sets]]\nname = 7\n",
       not_ours + "TOML parse error at line 3, column 8: \"name\" is an integer, expected a string)"},
      {"version = 1\n[[sets]]\nentries = [ { line = \"x\" } ]\n",
       not_ours + "TOML parse error at line 3, column 13: missing key \"on\")"},
      {"version = 1\n[[sets]]\n[[sets.entries]]\non = true\n",
       not_ours + "TOML parse error at line 3, column 1: missing key \"line\")"},
      {"version = 1\n[[sets]]\nentries = [ { on = 1, line = \"x\" } ]\n",
       not_ours + "TOML parse error at line 3, column 20: \"on\" is an integer, expected a boolean)"},
      {"version = 2\n[[sets]]\nentries = 5\n",
       not_ours +
           "TOML parse error at line 3, column 11: \"entries\" is an integer, expected an array of tables)"},
      {"version = 2\n", "was written by a newer version (schema 2, this build reads 1)"},
      {"version = 4294967295\n", "was written by a newer version (schema 4294967295, this build reads 1)"},
      {"version = 1\n[[sets]]\nid = 7\n[[sets]]\nid = 7\n", "has two sets claiming the identifier 7"},
      {"version = 1\n[[sets]]\n[[sets]]\nid = 0\n", "has two sets claiming the identifier 0"},
      {"ok = 1\n\xff\n", "cannot be read (the file is not valid UTF-8)"},
  };
  for (const auto& [text, wanted] : cases) {
    SCOPED_TRACE(text);
    const std::string got = refusal_of(text, path);
    // Only the first line of the reader's own words is kept; the rest of
    // them is the reader's to choose, so cases ending in ": " check a prefix.
    if (wanted.ends_with(": ") || wanted.ends_with("column ")) {
      EXPECT_TRUE(got.starts_with(wanted)) << got;
      EXPECT_TRUE(got.ends_with(")" + where)) << got;
    } else {
      EXPECT_EQ(got, wanted + where);
    }
    // The refusal must stay on one line even when the reader's own message has several.
    EXPECT_EQ(got.find('\n'), std::string::npos) << got;
  }
}

TEST(SetsFile, AFolderAtThePathCannotBeReadNorWritten) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  // The inner folder makes the target a non-empty directory, and its survival at the end shows
  // that the failed write removed nothing.
  fs::create_directories(path / "inside");
  const auto read = Configuration::read_from(path);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().display(), "cannot be read (Is a directory): " + path.string());
  EXPECT_EQ(read.error().file, path);
  // The rename over the folder fails, and the temporary file goes with it.
  EXPECT_FALSE(Configuration{}.write_to(path));
  EXPECT_EQ(names_in(home.path()), std::vector<std::string>{"sets"});
  EXPECT_TRUE(fs::is_directory(path / "inside"));
}

TEST(SetsFile, AFileOfANewerSchemaIsNeverOverwritten) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  // The unknown key is ignored, so reading gets as far as the version number and finds the schema
  // newer. That is the refusal which stops write_to.
  const std::string newer = "version = 2\n[[sets]]\nshape = \"unknown to us\"\n";
  hosts_testing::write_file(path, newer);
  Configuration configuration;
  configuration.add("mine");
  EXPECT_FALSE(configuration.write_to(path));
  EXPECT_EQ(hosts_testing::read_file(path), newer);
  EXPECT_EQ(names_in(home.path()), std::vector<std::string>{"sets"});
}

TEST(SetsFile, AFileRefusedForAnythingElseIsReplaced) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  // One text for each other kind of refusal: a TOML error, a repeated identifier and invalid
  // UTF-8. None of them marks a newer schema, so each gives way to the new content.
  for (const std::string broken :
       {"not toml [", "version = 1\n[[sets]]\nid = 1\n[[sets]]\nid = 1\n", "\xfe"}) {
    hosts_testing::write_file(path, broken);
    Configuration configuration;
    configuration.add("fresh");
    ASSERT_TRUE(configuration.write_to(path));
    EXPECT_EQ(hosts_testing::read_file(path), configuration.render());
    EXPECT_EQ(names_in(home.path()), std::vector<std::string>{"sets"});
  }
}

TEST(SetsFile, WritingCreatesTheFoldersAndReadsBackTheSame) {
  hosts_testing::TempHome home;
  Configuration configuration;
  // The quotes and the line feed in the name make the round trip depend on the string form chosen
  // for it, not just on plain text.
  const auto id = configuration.add("a \"name\"\nover two lines");
  configuration.by_id_mut(id)->add_entry("127.0.0.1 a.test");
  ASSERT_TRUE(configuration.write_to(hosts_paths::configuration_file()));
  // The fresh home has no such folder, so write_to had to create it. Finding only "sets" in it
  // shows that the temporary file was renamed or removed.
  EXPECT_EQ(names_in(hosts_paths::configuration_file().parent_path()), std::vector<std::string>{"sets"});
  const auto read = Configuration::read();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, configuration);
}

// A bare name has an empty parent path, which must be treated as the current folder and not as a
// folder that cannot be created.
TEST(SetsFile, ABareFileNameIsWrittenInTheCurrentFolder) {
  hosts_testing::TempHome home;
  const fs::path before = fs::current_path();
  fs::current_path(home.path());
  const bool written = Configuration{}.write_to("bare");
  const auto names = names_in(home.path());
  // The current folder belongs to the whole process, so it is restored before the checks and
  // before the temporary home is destroyed. The results are collected first for that reason.
  fs::current_path(before);
  EXPECT_TRUE(written);
  EXPECT_EQ(names, std::vector<std::string>{"bare"});
}

TEST(SetsFile, AFolderThatCannotBeMadeFailsTheWrite) {
  hosts_testing::TempHome home;
  // A plain file stands where the parent folder should be. The write must return false, without
  // throwing and without replacing that file.
  hosts_testing::write_file(home.path() / "file", "x");
  EXPECT_FALSE(Configuration{}.write_to(home.path() / "file" / "sets"));
  EXPECT_EQ(hosts_testing::read_file(home.path() / "file"), "x");
}

TEST(SetsFile, AsSetsKeepsOrderNamesAndLines) {
  // The identifiers run 2, 1 and the names b, a, so sorting by either would break the comparison.
  // The sets that come back carry no identifier.
  Configuration configuration = Configuration::of(
      {ConfiguredSet{"b", {BlockLine{"x", true}}, 2}, ConfiguredSet{"a", {BlockLine{"y", false}}, 1}});
  const std::vector<hosts_config::BlockSet> wanted{{"b", {BlockLine{"x", true}}},
                                                   {"a", {BlockLine{"y", false}}}};
  EXPECT_EQ(configuration.as_sets(), wanted);
}

TEST(SetsFile, TextsThatAreNotUtf8AreRepairedWhereTheyEnter) {
  Configuration configuration = Configuration::of({ConfiguredSet{"bad \xff", {BlockLine{"\xc3", true}}, 1}});
  const auto id = configuration.add("also \xfe bad");
  configuration.by_id_mut(id)->add_entry("\x80");
  EXPECT_EQ(configuration.sets[0].name, "bad \uFFFD");
  EXPECT_EQ(configuration.sets[0].lines[0].text, "\uFFFD");
  EXPECT_EQ(configuration.sets[1].name, "also \uFFFD bad");
  // Without the repair the rendered text would not be valid UTF-8, and reading it back would be
  // refused. The comparison also covers the line given to add_entry, which is not checked on its
  // own above.
  const auto back = Configuration::parse(configuration.render());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, configuration);
}

}  // namespace

namespace {

// The check for a newer file must see through every spelling of the version.
TEST(SetsFile, NewerFilesAreFoundWhateverTheirSpelling) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  // A search for a first line reading "version = 2" would miss most of these: the key may be
  // quoted, follow other keys or a byte order mark, or have a hexadecimal value. In one of them a
  // trailing comment also names version 1, which must not count.
  const std::string newer[] = {
      "version = 2\n",
      "# a comment\n\n  # another\nversion = 3\n",
      "version=2\n",
      "version = 0x2\n",
      "\"version\" = 2\n",
      "name = 'x'\nversion = 2\n",
      "version = 2 # version = 1\n",
      "\xef\xbb\xbfversion = 2\n",
  };
  for (const std::string& text : newer) {
    SCOPED_TRACE(text);
    hosts_testing::write_file(path, text);
    EXPECT_FALSE(Configuration{}.write_to(path));
    EXPECT_EQ(hosts_testing::read_file(path), text);
  }
  // None of these reads as a newer schema. A repeated version key is a TOML error even when both
  // values are 2, and a wrongly typed entries key is refused before the version is judged. The
  // others are version 0 or 1, one of them without a final line feed.
  const std::string replaced[] = {
      "version = 1\nversion = 2\n",
      "# c\nversion = 0\n[[sets]]\nid = 1\n",
      "version = 1",
      "version = 2\nversion = 2\n",
      "version = 2\n[[sets]]\nentries = 'not a list'\n",
  };
  for (const std::string& text : replaced) {
    SCOPED_TRACE(text);
    hosts_testing::write_file(path, text);
    EXPECT_TRUE(Configuration{}.write_to(path));
    // An empty configuration replaces the whole file, so nothing of the earlier text may remain.
    EXPECT_EQ(hosts_testing::read_file(path), Configuration{}.render());
  }
}

}  // namespace
