// `install [path]` into a temporary home: the rows and codes of every result,
// with the launcher and profile files they leave behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "hosts_cli/update.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_testing/testing.hpp"
#include "one_line.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_cli::outcome::CommandOutcome;
using hosts_cli::update::install_command;
using hosts_cli_testing::one;
using hosts_testing::read_file;
using hosts_testing::ScopedEnv;
using hosts_testing::write_file;

// Handed over as the program's own path. The tests put no file there; only its text matters, as it
// ends up in the launcher script.
const fs::path tool = "/Applications/Tarnwick.app/Contents/MacOS/tarnwick-cli";

// The expected outcome when the profile has a row of its own after the launcher's. The code is
// fixed at 0 because a profile that could not be changed still leaves a usable launcher.
CommandOutcome two(std::string first, std::string second) {
  return CommandOutcome{{{std::move(first)}, {std::move(second)}}, 0};
}

// Gives each test an empty home. PATH leaves out `bin()`, so an install has a reason to touch the
// profile, and SHELL names bash, which is why `profile()` looks for `.bash_profile`.
class Install : public ::testing::Test {
 protected:
  hosts_testing::TempHome home;
  ScopedEnv shell{"SHELL", "/bin/bash"};
  ScopedEnv path{"PATH", "/usr/bin:/bin"};

  fs::path bin() const { return home.path() / ".local/bin"; }
  std::string launcher() const { return (bin() / "tarnwick").string(); }
  std::string profile() const { return (home.path() / ".bash_profile").string(); }
};

TEST_F(Install, WritesThenReplacesItsOwnLauncherAndAddsThePathOnce) {
  EXPECT_EQ(install_command(tool, std::nullopt),
            two("Wrote the launcher to " + launcher(), "Added its directory to PATH in " + profile()));
  EXPECT_EQ(read_file(launcher()), hosts_launcher::launcher_script(tool).value());
  const std::string block = read_file(profile());
  EXPECT_NE(block.find(hosts_launcher::block_opening), std::string::npos);

  // The same folder again: the launcher is ours, so it is replaced; the
  // profile keeps exactly one block.
  EXPECT_EQ(install_command(tool, std::nullopt),
            two("Replaced the launcher at " + launcher(), "Added its directory to PATH in " + profile()));
  // The second row says "Added" on both runs, so only the file's text can show that no second
  // block was written.
  EXPECT_EQ(read_file(profile()), block);
}

TEST_F(Install, AFolderAlreadyOnThePathGetsTheLauncherRowOnly) {
  // The folder stands between two others, so it has to be recognised as one entry within PATH.
  ScopedEnv on_path{"PATH", "/usr/bin:" + bin().string() + ":/bin"};
  EXPECT_EQ(install_command(tool, std::nullopt), one(0, "Wrote the launcher to " + launcher()));
  EXPECT_FALSE(fs::exists(profile())) << "the profile is not touched";
}

TEST_F(Install, AForeignFileIsLeftAsItWas) {
  const fs::path folder = home.path() / "tools";
  fs::create_directories(folder);
  const std::string theirs = "#!/bin/sh\necho somebody else's tarnwick\n";
  // The file has the launcher's name and is a shell script too, so neither of these may be enough
  // to count it as ours and overwrite it.
  write_file(folder / "tarnwick", theirs);
  EXPECT_EQ(install_command(tool, folder.string()),
            one(2, "A file that is not ours sits at " + (folder / "tarnwick").string() +
                       "; it was left untouched. Name a different directory."));
  EXPECT_EQ(read_file(folder / "tarnwick"), theirs);
  EXPECT_FALSE(fs::exists(profile()));
}

TEST_F(Install, TheDirectoryArgumentIsTakenAsGiven) {
  // Not made beforehand, so the install has to create it, and the space in its name must come
  // through unchanged in the path and in the row.
  const fs::path folder = home.path() / "my bin";
  EXPECT_EQ(install_command(tool, folder.string()),
            two("Wrote the launcher to " + (folder / "tarnwick").string(),
                "Added its directory to PATH in " + profile()));
  EXPECT_TRUE(fs::exists(folder / "tarnwick"));
  EXPECT_FALSE(fs::exists(bin()));
}

TEST_F(Install, ProfileRowsNeverChangeTheCode) {
  {
    ScopedEnv unknown{"SHELL", "/usr/bin/fish"};
    EXPECT_EQ(install_command(tool, std::nullopt),
              two("Wrote the launcher to " + launcher(),
                  "Your login shell was not recognised; add the directory to PATH yourself."));
  }
  {
    ScopedEnv none{"SHELL", std::nullopt};
    // Only the second row is compared: the launcher from the block above is still there, so the
    // first row now says "Replaced" rather than "Wrote".
    EXPECT_EQ(install_command(tool, std::nullopt).rows.at(1).text,
              "Your login shell was not recognised; add the directory to PATH yourself.");
  }
  // A profile that cannot be written: a folder sits at its place.
  fs::create_directories(profile());
  // SHELL is bash again once the inner scopes have ended, so the install goes for `.bash_profile`
  // and meets the folder.
  const auto outcome = install_command(tool, std::nullopt);
  EXPECT_EQ(outcome.code, 0);
  ASSERT_EQ(outcome.rows.size(), 2u);
  EXPECT_EQ(outcome.rows[0].text, "Replaced the launcher at " + launcher());
  EXPECT_TRUE(outcome.rows[1].text.starts_with("Could not update the shell profile: "))
      << outcome.rows[1].text;
  // The reason after the colon depends on the system, so the test asks only that there is one.
  EXPECT_GT(outcome.rows[1].text.size(), std::string("Could not update the shell profile: ").size());
}

TEST_F(Install, RefusalsAreWrongRequests) {
  EXPECT_EQ(install_command(std::unexpected(std::string("No such file or directory")), std::nullopt),
            one(2, "Could not find this program's own path: No such file or directory"));
  EXPECT_EQ(
      install_command(fs::path("/Applications/Odd\nName.app/Contents/MacOS/tarnwick-cli"), std::nullopt),
      one(2, "The path cannot be safely quoted, so it was refused rather than guessed."));

  // A folder that cannot be made: a plain file lies where it would go.
  write_file(home.path() / "plain", "x");
  const auto outcome = install_command(tool, (home.path() / "plain" / "bin").string());
  EXPECT_EQ(outcome.code, 2);
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_TRUE(outcome.rows[0].text.starts_with("Could not write the launcher: ")) << outcome.rows[0].text;
  // Holds for all three refusals above: when no launcher is written, the profile must not gain a
  // PATH entry for it.
  EXPECT_FALSE(fs::exists(profile()));
}

}  // namespace
