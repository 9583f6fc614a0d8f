// Installing the launcher into a temporary home: the files written, their
// modes, what is left alone, and the profile change.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "hosts_launcher/launcher.hpp"
#include "hosts_testing/testing.hpp"

namespace hosts_launcher {
namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;
using hosts_testing::write_file;

const std::string kExecutable = "/Applications/Tarnwick.app/Contents/MacOS/tarnwick-cli";

std::string block_for(const fs::path& folder) {
  return profile_block(folder).value();
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class Install : public ::testing::Test {
 protected:
  hosts_testing::TempHome home;
  fs::path bin() const { return home.path() / ".local" / "bin"; }
  fs::path launcher() const { return bin() / "tarnwick"; }
  std::expected<Installed, InstallError> install_default(const std::optional<std::string>& shell = "/bin/zsh",
                                                         std::string_view path = "/usr/bin:/bin") {
    return install_into(kExecutable, std::nullopt, path, shell, home.path());
  }
};

TEST_F(Install, FreshHomeGetsTheLauncherAndTheProfileBlock) {
  ::umask(022);
  const auto installed = install_default();
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, launcher());
  EXPECT_FALSE(installed->replaced);
  EXPECT_EQ(installed->profile, ProfileChange(Added{home.path() / ".zprofile"}));
  EXPECT_EQ(read_file(launcher()), launcher_script(kExecutable).value());
  EXPECT_EQ(mode_of(launcher()), 0755u);
  EXPECT_EQ(read_file(home.path() / ".zprofile"), block_for(bin()) + "\n");
}

TEST_F(Install, TheModeIsExactly0755WhateverTheUmask) {
  const mode_t old = ::umask(0077);
  const auto installed = install_default();
  ::umask(old);
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(mode_of(launcher()), 0755u);
}

TEST_F(Install, InstallingTwiceReplacesOursAndKeepsTheProfile) {
  write_file(home.path() / ".zprofile", "export FOO=1\n");
  ASSERT_TRUE(install_default().has_value());
  const std::string profile = read_file(home.path() / ".zprofile");
  EXPECT_EQ(profile, "export FOO=1\n\n" + block_for(bin()) + "\n");

  const auto again = install_default();
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->replaced);
  EXPECT_EQ(again->profile, ProfileChange(Added{home.path() / ".zprofile"}));
  EXPECT_EQ(read_file(home.path() / ".zprofile"), profile);
  EXPECT_EQ(read_file(launcher()), launcher_script(kExecutable).value());
}

TEST_F(Install, AnOlderLauncherOfOursIsReplaced) {
  fs::create_directories(bin());
  write_file(launcher(),
             "#!/bin/sh\n# tarnwick launcher \xE2\x80\x94 do not edit\nexec '/old/place' \"$@\"\n");
  ::chmod(launcher().c_str(), 0600);
  const auto installed = install_default();
  ASSERT_TRUE(installed.has_value());
  EXPECT_TRUE(installed->replaced);
  EXPECT_EQ(read_file(launcher()), launcher_script(kExecutable).value());
  EXPECT_EQ(mode_of(launcher()), 0755u);
}

TEST_F(Install, AForeignFileAtTheLaunchersPlaceIsLeftAlone) {
  fs::create_directories(bin());
  const std::string foreign[] = {"#!/bin/sh\necho someone else's tarnwick\n", "# tarnwick launcher\n",
                                 "\xFF\xFE binary"};
  for (const auto& text : foreign) {
    write_file(launcher(), text);
    ::chmod(launcher().c_str(), 0700);
    EXPECT_EQ(install_default(), std::unexpected(InstallError(NotOurs{launcher()}))) << text;
    EXPECT_EQ(read_file(launcher()), text);
    EXPECT_EQ(mode_of(launcher()), 0700u);
    EXPECT_FALSE(fs::exists(home.path() / ".zprofile"));
  }
}

TEST_F(Install, NeverWritesThroughALinkOrIntoAFolderAtTheLaunchersPlace) {
  fs::create_directories(bin());
  // Even a link to a launcher of ours is not ours to write through.
  const fs::path target = home.path() / "elsewhere";
  write_file(target, launcher_script("/somewhere").value());
  fs::create_symlink(target, launcher());
  EXPECT_EQ(install_default(), std::unexpected(InstallError(NotOurs{launcher()})));
  EXPECT_EQ(read_file(target), launcher_script("/somewhere").value());
  EXPECT_TRUE(fs::is_symlink(launcher()));

  fs::remove(launcher());
  fs::create_directory(launcher());
  EXPECT_EQ(install_default(), std::unexpected(InstallError(NotOurs{launcher()})));
  EXPECT_TRUE(fs::is_directory(launcher()));
}

TEST_F(Install, AnUnquotableExecutableWritesNothingButTheFolder) {
  write_file(home.path() / ".zprofile", "keep\n");
  const auto installed = install_into("/opt/two\nlines", std::nullopt, "/bin", "/bin/zsh", home.path());
  EXPECT_EQ(installed, std::unexpected(InstallError(Unquotable{})));
  EXPECT_TRUE(fs::is_directory(bin()));
  EXPECT_FALSE(fs::exists(launcher()));
  EXPECT_EQ(read_file(home.path() / ".zprofile"), "keep\n");
}

TEST_F(Install, TheExecLineCarriesAQuoteInsideTheQuotes) {
  ASSERT_TRUE(install_into("/opt/o'neil/tool", std::nullopt, "/bin", "/bin/zsh", home.path()).has_value());
  EXPECT_NE(read_file(launcher()).find("\nexec '/opt/o'\\''neil/tool' \"$@\"\n"), std::string::npos);
}

TEST_F(Install, TheLauncherRunsTheExecutableWithTheArgumentsUnchanged) {
  const fs::path tool = home.path() / "it's a tool";
  write_file(tool, "#!/bin/sh\nprintf '[%s]' \"$@\"\n");
  ::chmod(tool.c_str(), 0755);
  ASSERT_TRUE(install_into(tool, std::nullopt, "/bin", "/bin/zsh", home.path()).has_value());

  const std::string command = single_quote(launcher().string()).value() + " 'a b' '' '$x' \"it's\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, pipe);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(std::string(buffer, got), "[a b][][$x][it's]");
}

TEST_F(Install, AFolderAlreadyOnPathLeavesTheProfileUnread) {
  // A profile that could not be read would give Failed if it were looked at.
  write_file(home.path() / ".zprofile", "\xFF\xFE");
  const auto installed = install_default("/bin/zsh", "/usr/bin:" + bin().string() + ":/bin");
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->profile, ProfileChange(AlreadyOnPath{}));
  EXPECT_EQ(read_file(home.path() / ".zprofile"), "\xFF\xFE");
}

TEST_F(Install, ATrailingSlashOnPathIsNotTheSameFolder) {
  const auto installed = install_default("/bin/bash", bin().string() + "/:/bin");
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->profile, ProfileChange(Added{home.path() / ".bash_profile"}));
  EXPECT_EQ(read_file(home.path() / ".bash_profile"), block_for(bin()) + "\n");
}

TEST_F(Install, AnUnknownShellStillInstallsTheLauncher) {
  for (const auto& shell :
       {std::optional<std::string>("/usr/local/bin/fish"), std::optional<std::string>()}) {
    const auto installed = install_default(shell);
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(installed->profile, ProfileChange(ShellNotRecognised{}));
    EXPECT_TRUE(fs::exists(launcher()));
  }
  for (const auto* profile : {".zprofile", ".bash_profile", ".profile"}) {
    EXPECT_FALSE(fs::exists(home.path() / profile));
  }
}

TEST_F(Install, AnOpenBlockIsReplacedToTheEnd) {
  write_file(home.path() / ".profile", "export A=1\n# >>> tarnwick PATH >>>\nexport PATH=/old:$PATH\nmore\n");
  const auto installed = install_default("/bin/sh");
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(read_file(home.path() / ".profile"), "export A=1\n" + block_for(bin()) + "\n");
}

TEST_F(Install, ABlockInTheMiddleMovesToTheEndAndTheLinesAroundItStay) {
  write_file(home.path() / ".zprofile", "export FOO=1\n" + block_for(bin()) + "\nalias x=y\n");
  ASSERT_TRUE(install_default().has_value());
  EXPECT_EQ(read_file(home.path() / ".zprofile"), "export FOO=1\nalias x=y\n\n" + block_for(bin()) + "\n");
}

TEST_F(Install, AProfileThatIsNotTextIsLeftUntouched) {
  write_file(home.path() / ".zprofile", "export A=\xC3(\n");
  const auto installed = install_default();
  ASSERT_TRUE(installed.has_value());
  EXPECT_TRUE(std::holds_alternative<Failed>(installed->profile));
  EXPECT_FALSE(std::get<Failed>(installed->profile).text.empty());
  EXPECT_EQ(read_file(home.path() / ".zprofile"), "export A=\xC3(\n");
  EXPECT_TRUE(fs::exists(launcher()));

  fs::remove(home.path() / ".zprofile");
  fs::create_directory(home.path() / ".zprofile");
  const auto again = install_default();
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(std::holds_alternative<Failed>(again->profile));
}

TEST_F(Install, AFolderThatCannotBeMadeIsAnIoError) {
  write_file(home.path() / "file", "x");
  const auto installed =
      install_into(kExecutable, home.path() / "file" / "bin", "/bin", "/bin/zsh", home.path());
  ASSERT_FALSE(installed.has_value());
  ASSERT_TRUE(std::holds_alternative<Io>(installed.error()));
  EXPECT_FALSE(std::get<Io>(installed.error()).text.empty());
  EXPECT_FALSE(fs::exists(home.path() / ".zprofile"));
}

TEST_F(Install, ANamedFolderIsUsedAsGiven) {
  const fs::path folder = home.path() / "tools";
  const auto installed = install_into(kExecutable, folder, "/bin", "/bin/zsh", home.path());
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, folder / "tarnwick");
  EXPECT_EQ(read_file(home.path() / ".zprofile"), block_for(folder) + "\n");
}

// A folder whose name holds the block's closing marker would end the next
// install's cut inside the quotes, and leave the rest of its line to run.
TEST_F(Install, AFolderNamedWithTheBlocksMarkersNeverReachesTheProfile) {
  const fs::path folder = home.path() / "x# <<< tarnwick PATH <<< true;touch pwned;'";
  const auto first = install_into(kExecutable, folder, "/bin", "/bin/zsh", home.path());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->profile, ProfileChange(ShellNotRecognised{}));
  EXPECT_FALSE(fs::exists(home.path() / ".zprofile"));
  ASSERT_TRUE(install_default().has_value());
  EXPECT_EQ(read_file(home.path() / ".zprofile"), block_for(bin()) + "\n");
}

// Restores the current folder when the scope ends.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST_F(Install, ARelativeFolderBecomesAbsoluteBeforeAnythingIsWritten) {
  const InFolder here(home.path());
  const auto installed = install_into(kExecutable, fs::path("rel/bin"), "/bin", "/bin/zsh", home.path());
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, home.path() / "rel/bin/tarnwick");
  EXPECT_TRUE(fs::exists(home.path() / "rel/bin/tarnwick"));
  EXPECT_EQ(read_file(home.path() / ".zprofile"), block_for(home.path() / "rel/bin") + "\n");
}

TEST_F(Install, AnEmptyHomeMeansTheCurrentFolder) {
  const InFolder here(home.path());
  const auto installed = install_into(kExecutable, std::nullopt, "/bin", "/bin/sh", "");
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, home.path() / ".local/bin/tarnwick");
  // The profile is home-relative too, so it lies in the current folder.
  EXPECT_EQ(read_file(home.path() / ".profile"), block_for(bin()) + "\n");
}

TEST_F(Install, ReadsPathShellAndHomeFromTheEnvironment) {
  const hosts_testing::ScopedEnv path("PATH", "/usr/bin:/bin");
  const hosts_testing::ScopedEnv shell("SHELL", "/bin/bash");
  const auto installed = install(kExecutable, std::nullopt);
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, launcher());
  EXPECT_EQ(installed->profile, ProfileChange(Added{home.path() / ".bash_profile"}));

  const hosts_testing::ScopedEnv on_path("PATH", bin().string());
  EXPECT_EQ(install(kExecutable, std::nullopt)->profile, ProfileChange(AlreadyOnPath{}));

  const hosts_testing::ScopedEnv odd_shell("SHELL", "/bin/zsh\xFF");
  const hosts_testing::ScopedEnv odd_path("PATH", bin().string() + "\xFF");
  EXPECT_EQ(install(kExecutable, std::nullopt)->profile, ProfileChange(ShellNotRecognised{}));
}

TEST_F(Install, WithoutHomeTheHomeIsUserProfile) {
  const hosts_testing::TempDir profile_home;
  const hosts_testing::ScopedEnv no_home("HOME", std::nullopt);
  const hosts_testing::ScopedEnv user_profile("USERPROFILE", profile_home.path().string());
  const hosts_testing::ScopedEnv shell("SHELL", "/bin/zsh");
  const hosts_testing::ScopedEnv path("PATH", "/bin");
  const auto installed = install(kExecutable, std::nullopt);
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->launcher, profile_home.path() / ".local/bin/tarnwick");
  EXPECT_EQ(installed->profile, ProfileChange(Added{profile_home.path() / ".zprofile"}));
}

}  // namespace
}  // namespace hosts_launcher
