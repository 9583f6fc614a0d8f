/*
 * Checks where the program keeps its files by comparing each path, as text, with a literal. The
 * first test walks a table of per-user cases: it sets both variables, calls the stored function
 * and compares the result. The second changes HOME between two calls, and the third repeats the
 * helper's and the system's paths under four environments to show that they stay fixed.
 */
#include "hosts_paths/paths.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "hosts_testing/testing.hpp"

namespace {

using hosts_testing::ScopedEnv;
using std::nullopt;

// nullopt means the variable is not set, which differs from an empty string: an empty HOME still
// hides USERPROFILE, an unset one lets it through.
struct Environment {
  std::optional<std::string> home;
  std::optional<std::string> profile;
};

struct PathCase {
  const char* what;
  Environment environment;
  // Held as a function, not as a finished path, because the path has to be worked out after the
  // loop has set the case's environment.
  std::function<std::filesystem::path()> function;
  std::string expected;
};

TEST(Paths, PerUserPathsFollowHomeThenUserProfile) {
  hosts_testing::TempHome outer;
  // Has no leading slash, so it can follow "/h/" and can also stand alone as the relative result
  // of an empty HOME: "Library/Application Support/Tarnwick/sets".
  const std::string support = "Library/Application Support/Tarnwick/";
  const PathCase cases[] = {
      {"sets under HOME",
       {"/h", "/u"},
       [] { return hosts_paths::configuration_file(); },
       "/h/" + support + "sets"},
      {"sets under USERPROFILE",
       {nullopt, "/u"},
       [] { return hosts_paths::configuration_file(); },
       "/u/" + support + "sets"},
      {"empty HOME wins over USERPROFILE",
       {"", "/u"},
       [] { return hosts_paths::configuration_file(); },
       support + "sets"},
      {"settings",
       {"/h", nullopt},
       [] { return hosts_paths::settings_file(); },
       "/h/" + support + "settings"},
      {"updates", {"/h", nullopt}, [] { return hosts_paths::updates_file(); }, "/h/" + support + "updates"},
      {"journal",
       {"/h", nullopt},
       [] { return hosts_paths::journal_file(); },
       "/h/Library/Logs/Tarnwick/tarnwick.log"},
      {"journal with no home",
       {nullopt, nullopt},
       [] { return hosts_paths::journal_file(); },
       "Library/Logs/Tarnwick/tarnwick.log"},
      {"launcher folder with no home",
       {nullopt, nullopt},
       [] { return hosts_paths::launcher_directory(); },
       ".local/bin"},
      {"launcher folder", {nullopt, "/u"}, [] { return hosts_paths::launcher_directory(); }, "/u/.local/bin"},
      {"launcher default",
       {"/h", nullopt},
       [] { return hosts_paths::launcher_path(); },
       "/h/.local/bin/tarnwick"},
      {"launcher in a relative folder",
       {"/h", nullopt},
       [] { return hosts_paths::launcher_path("bin"); },
       "bin/tarnwick"},
      {"launcher in an absolute folder",
       {"/h", nullopt},
       [] { return hosts_paths::launcher_path("/opt/x"); },
       "/opt/x/tarnwick"},
      {"product folder",
       {"/h", nullopt},
       [] { return hosts_paths::product_directory("Library/Logs"); },
       "/h/Library/Logs/Tarnwick"},
      {"home taken as raw bytes",
       {"/h\xff/~$X", nullopt},
       [] { return hosts_paths::launcher_path(); },
       "/h\xff/~$X/.local/bin/tarnwick"},
  };
  for (const auto& c : cases) {
    // Both variables are set on every turn, the absent ones too, so that nothing from the
    // environment of the test run decides a case.
    ScopedEnv home("HOME", c.environment.home);
    ScopedEnv profile("USERPROFILE", c.environment.profile);
    // Compared as strings because path equality goes element by element and would let "/h//.local"
    // pass for "/h/.local".
    EXPECT_EQ(c.function().string(), c.expected) << c.what;
  }
}

TEST(Paths, HomeChangesAreSeenByTheNextCall) {
  hosts_testing::TempHome outer;
  // Leaves HOME as the only source of a home, so both results below must come from it.
  ScopedEnv profile("USERPROFILE", nullopt);
  ScopedEnv home("HOME", "/first");
  EXPECT_EQ(hosts_paths::settings_file().string(), "/first/Library/Application Support/Tarnwick/settings");
  ::setenv("HOME", "/second", 1);
  // A home remembered from the first call would still give "/first" here.
  EXPECT_EQ(hosts_paths::settings_file().string(), "/second/Library/Application Support/Tarnwick/settings");
}

TEST(Paths, HelperAndSystemPathsNeverDependOnTheEnvironment) {
  // Covers both set, an empty HOME alone, USERPROFILE alone, and neither.
  const Environment environments[] = {{"/h", "/u"}, {"", nullopt}, {nullopt, "/u"}, {nullopt, nullopt}};
  for (const auto& environment : environments) {
    ScopedEnv home("HOME", environment.home);
    ScopedEnv profile("USERPROFILE", environment.profile);
    EXPECT_EQ(hosts_paths::store_directory().string(), "/var/db/tarnwick");
    EXPECT_EQ(hosts_paths::snapshot_file().string(), "/var/db/tarnwick/before-first-apply");
    EXPECT_EQ(hosts_paths::helper_log_file().string(), "/var/db/tarnwick/helper.log");
    EXPECT_EQ(hosts_paths::backups_directory().string(), "/var/db/tarnwick/backups");
    EXPECT_EQ(hosts_paths::system_file().string(), "/etc/hosts");
  }
  // A test's store holds the same names.
  EXPECT_EQ(hosts_paths::snapshot_file("/t/store").string(), "/t/store/before-first-apply");
  EXPECT_EQ(hosts_paths::helper_log_file("/t/store").string(), "/t/store/helper.log");
  EXPECT_EQ(hosts_paths::backups_directory("/t/store").string(), "/t/store/backups");
}

}  // namespace
