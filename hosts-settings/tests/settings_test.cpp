/*
 * Checks the settings from text to switches and back, first on strings alone and then through real
 * files. The file tests each hold a temporary home, so the settings path leads into a fresh
 * folder. Results are mostly compared as three digits, which keeps the table of inputs short. The
 * last tests cover writing: over longer contents, and where a folder or a file blocks the path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hosts_paths/paths.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_testing/testing.hpp"

namespace {

using hosts_settings::Settings;
namespace fs = std::filesystem;

// The three switches as "system browsers updates", 1 for on.
std::string bits(const Settings& s) {
  // Settings{false, true, false} gives "010".
  return std::string(s.reset_system_cache ? "1" : "0") + (s.reset_browser_caches ? "1" : "0") +
         (s.check_for_updates ? "1" : "0");
}

TEST(Settings, RendersItsExactText) {
  EXPECT_EQ(Settings{}.render(),
            "# tarnwick \u2014 how the product behaves. Yours to edit.\n"
            "\n"
            "reset-system-cache = true\n"
            "reset-browser-caches = true\n"
            "check-for-updates = true\n");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Settings{false, true, false}.render()),
            "# tarnwick \u2014 how the product behaves. Yours to edit.\n"
            "\n"
            "reset-system-cache = false\n"
            "reset-browser-caches = true\n"
            "check-for-updates = false\n");
}

TEST(Settings, EveryRenderedTextReadsBackTheSame) {
  // The three bits of the mask cover all eight combinations: 5 gives on, off, on.
  for (int mask = 0; mask < 8; ++mask) {
    const Settings settings{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
    EXPECT_EQ(Settings::parse(settings.render()), settings) << mask;
  }
}

TEST(Settings, ParsesTomlAndLooseLines) {
  // Each pair is a text and its expected digits. For "reset-system-cache = 0" with
  // "check-for-updates = false", the integer discards the TOML reading, the loose reader takes 0
  // as off, and the updates switch falls back to on: "011".
  const std::pair<std::string, std::string> cases[] = {
      {"", "111"},
      {"# only a comment\n\n", "111"},
      {"check-for-updates = false\n", "110"},
      {"reset-system-cache = false\ncheck-for-updates = false\n", "010"},
      {"reset-browser-caches = false\nother = \"x\"\n", "101"},
      // Not TOML: the loose reader takes the cache switches, the updates stay on.
      {"reset-system-cache = no\ncheck-for-updates = false\n", "011"},
      {"reset-system-cache = off\r\nreset-browser-caches = 0\r\n", "001"},
      {"  reset-browser-caches   =   no  \n", "101"},
      {"\u00a0reset-system-cache\u3000=\u2003no\u2028\n", "011"},
      // A later line overrides an earlier one.
      {"reset-system-cache = no\nreset-system-cache = yes\n", "111"},
      {"reset-system-cache = off\nreset-system-cache = 1\nreset-browser-caches = on\n", "111"},
      // Quoted, capitalised or commented values are not recognised.
      {"reset-system-cache = \"false\"\n", "111"},
      {"reset-system-cache = 'no'\n", "111"},
      {"reset-system-cache = NO\nreset-browser-caches = Yes\n", "111"},
      {"reset-system-cache = no # said so\n", "111"},
      {"reset-system-cache = FALSE\nreset-browser-caches = no\n", "101"},
      // A line that starts with "#" is skipped, even when it would read.
      {"# reset-system-cache = no\n", "111"},
      {"#reset-system-cache = false\nreset-browser-caches = off\n", "101"},
      // Only the exact keys count, and only at the top level of TOML.
      {"Reset-System-Cache = no\nreset-system-caches = no\n", "111"},
      {"[table]\nreset-system-cache = false\nreset-browser-caches = false\n", "001"},
      {"[table]\nreset-system-cache = false\n\n[other]\ncheck-for-updates = false\n", "011"},
      // A cache key of the wrong kind spoils the TOML reading.
      {"reset-system-cache = 0\ncheck-for-updates = false\n", "011"},
      {"reset-browser-caches = false\ncheck-for-updates = \"no\"\n", "101"},
      {"check-for-updates = 0\n", "111"},
      {"no equals sign\n= no\nreset-system-cache =\n", "111"},
      {"reset-system-cache = no", "011"},
      {"reset-system-cache = no\r", "011"},
  };
  for (const auto& [text, wanted] : cases) {
    EXPECT_EQ(bits(Settings::parse(text)), wanted) << text;
  }
}

TEST(Settings, WhatCannotBeReadGivesTheDefaults) {
  // HOME points at a fresh folder while this value lives, so it has to exist before the first
  // read.
  hosts_testing::TempHome home;
  EXPECT_EQ(Settings::read(), Settings{});  // no file
  const fs::path path = hosts_paths::settings_file();
  fs::create_directories(path);
  EXPECT_EQ(Settings::read(), Settings{});  // a folder
  // The folder is empty, so a plain remove is enough, and it must go before a file can take its
  // place.
  fs::remove(path);
  // The first line is valid by itself; one bad byte after it still makes the whole text count as
  // unreadable.
  hosts_testing::write_file(path, "reset-system-cache = false\n\xff\n");
  EXPECT_EQ(Settings::read(), Settings{});  // not UTF-8
  hosts_testing::write_file(path, "reset-system-cache = false\n");
  EXPECT_EQ(bits(Settings::read()), "011");
  // The settings file says off at this point, so the defaults show that the given path was read
  // instead.
  EXPECT_EQ(bits(Settings::read_from(home.path() / "elsewhere")), "111");
  // The byte 0xC3 begins a two-byte sequence that the text ends without completing.
  EXPECT_EQ(bits(Settings::parse("reset-system-cache = false\n\xc3")), "111");
}

TEST(Settings, WriteMakesTheFolderAndReplacesTheFile) {
  hosts_testing::TempHome home;
  const Settings settings{true, false, false};
  // The checks below read the file back, so there is no use in going on when the write failed.
  ASSERT_TRUE(settings.write());
  EXPECT_EQ(hosts_testing::read_file(hosts_paths::settings_file()), settings.render());
  EXPECT_EQ(Settings::read(), settings);
  // This is longer than any rendered text, so bytes left over from the old contents would show in
  // the comparison below.
  hosts_testing::write_file(hosts_paths::settings_file(), std::string(4096, 'x'));
  ASSERT_TRUE(Settings{}.write());
  EXPECT_EQ(hosts_testing::read_file(hosts_paths::settings_file()), Settings{}.render());
}

TEST(Settings, WriteFailsOnAFolderAtThePathOrAFileForItsFolder) {
  {
    // Each block has its own home, so what blocks the path in one cannot affect the other.
    hosts_testing::TempHome home;
    fs::create_directories(hosts_paths::settings_file());
    EXPECT_FALSE(Settings{}.write());
    // The failed write must leave the folder where it was.
    EXPECT_TRUE(fs::is_directory(hosts_paths::settings_file()));
  }
  {
    hosts_testing::TempHome home;
    // Stops one level above the settings folder, so that a file can take that folder's name and
    // creating the folder fails.
    fs::create_directories(hosts_paths::settings_file().parent_path().parent_path());
    hosts_testing::write_file(hosts_paths::settings_file().parent_path(), "in the way");
    EXPECT_FALSE(Settings{}.write());
  }
}

}  // namespace
