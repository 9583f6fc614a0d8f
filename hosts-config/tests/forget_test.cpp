/*
 * Runs forget_what_is_kept_here in a temporary home, where it must delete the sets, settings and
 * journal files and then the folders this leaves empty. The tests lay out files, or folders in
 * their way, call the function once and look at what remains. A missing file counts as success,
 * while a failure on one file does not stop the others and is reported in the returned error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "hosts_config/editing.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, since a fresh home has none of them. The fixed content lets a
// test tell that a surviving file is unchanged.
void make(const fs::path& file) {
  fs::create_directories(file.parent_path());
  hosts_testing::write_file(file, "kept\n");
}

TEST(Forget, NothingThereIsSuccess) {
  hosts_testing::TempHome home;
  EXPECT_TRUE(hosts_config::forget_what_is_kept_here().has_value());
  // The call must not create folders of its own while it looks for files.
  EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST(Forget, DeletesTheThreeFilesAndTheirEmptyFolders) {
  hosts_testing::TempHome home;
  make(hosts_paths::configuration_file());
  make(hosts_paths::settings_file());
  make(hosts_paths::journal_file());
  make(home.path() / "Library" / "elsewhere");
  EXPECT_TRUE(hosts_config::forget_what_is_kept_here().has_value());
  EXPECT_FALSE(fs::exists(hosts_paths::configuration_file().parent_path()));
  EXPECT_FALSE(fs::exists(hosts_paths::journal_file().parent_path()));
  // Only the product's own folders go; the ones above them stay.
  EXPECT_TRUE(fs::exists(home.path() / "Library" / "Application Support"));
  EXPECT_TRUE(fs::exists(home.path() / "Library" / "Logs"));
  EXPECT_TRUE(fs::exists(home.path() / "Library" / "elsewhere"));
}

TEST(Forget, TheUpdateStateFileAndItsFolderStay) {
  hosts_testing::TempHome home;
  make(hosts_paths::configuration_file());
  make(hosts_paths::updates_file());
  make(hosts_paths::journal_file());
  EXPECT_TRUE(hosts_config::forget_what_is_kept_here().has_value());
  EXPECT_FALSE(fs::exists(hosts_paths::configuration_file()));
  // Reading the content back proves that the file was not emptied or rewritten, and that its
  // folder is still there.
  EXPECT_EQ(hosts_testing::read_file(hosts_paths::updates_file()), "kept\n");
  EXPECT_FALSE(fs::exists(hosts_paths::journal_file().parent_path()));
}

TEST(Forget, AFolderAtAFilesPathIsAFailureAndTheRestStillGoes) {
  hosts_testing::TempHome home;
  // An empty folder where the sets file belongs is not quietly removed.
  fs::create_directories(hosts_paths::configuration_file());
  make(hosts_paths::settings_file());
  make(hosts_paths::journal_file());
  const auto forgot = hosts_config::forget_what_is_kept_here();
  ASSERT_FALSE(forgot.has_value());
  EXPECT_EQ(forgot.error(), hosts_paths::configuration_file().string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(hosts_paths::configuration_file()));
  EXPECT_FALSE(fs::exists(hosts_paths::settings_file()));
  EXPECT_FALSE(fs::exists(hosts_paths::journal_file()));
  EXPECT_FALSE(fs::exists(hosts_paths::journal_file().parent_path()));
}

TEST(Forget, EveryFailureIsReportedInFileOrder) {
  hosts_testing::TempHome home;
  fs::create_directories(hosts_paths::configuration_file());
  fs::create_directories(hosts_paths::journal_file() / "inside");
  make(hosts_paths::settings_file());
  const auto failed = hosts_config::forget_what_is_kept_here();
  ASSERT_FALSE(failed.has_value());
  // Messages are joined with "; " in the order sets, settings, journal. The settings file was
  // deleted, so it adds none.
  EXPECT_EQ(failed.error(), hosts_paths::configuration_file().string() + ": Is a directory; " +
                                hosts_paths::journal_file().string() + ": Is a directory");
  EXPECT_FALSE(fs::exists(hosts_paths::settings_file()));
}

TEST(Forget, AFileWhereAFolderBelongsIsAFailureToo) {
  hosts_testing::TempHome home;
  fs::create_directories(home.path() / "Library");
  // A plain file two levels above the sets file makes lookups below it fail with "Not a
  // directory", which must not pass for a missing file. The settings path runs through the same
  // place and fails too, while the absent journal adds no message.
  hosts_testing::write_file(hosts_paths::configuration_file().parent_path().parent_path(), "a file");
  const auto forgot = hosts_config::forget_what_is_kept_here();
  ASSERT_FALSE(forgot.has_value());
  EXPECT_EQ(forgot.error(), hosts_paths::configuration_file().string() + ": Not a directory; " +
                                hosts_paths::settings_file().string() + ": Not a directory");
}

}  // namespace
