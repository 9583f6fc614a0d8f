// The launcher's texts: quoting, the script, the profile block, and the
// pure rules that choose and edit the profile.

#include <gtest/gtest.h>

#include "hosts_launcher/launcher.hpp"

namespace hosts_launcher {
namespace {

const std::string kBlock =
    "# >>> tarnwick PATH >>>\n"
    "export PATH='/home/me/.local/bin':$PATH\n"
    "# <<< tarnwick PATH <<<";

TEST(SingleQuote, QuotesEverythingButLineBreaksAndNul) {
  struct Case {
    std::string text;
    std::optional<std::string> quoted;
  };
  const Case cases[] = {
      {"abc", "'abc'"},
      {"", "''"},
      {"it's", "'it'\\''s'"},
      {"''", "''\\'''\\'''"},
      {"$HOME `x` \"y\" \\z *", "'$HOME `x` \"y\" \\z *'"},
      {"tab\there\x01\r", "'tab\there\x01\r'"},
      {"caf\xC3\xA9", "'caf\xC3\xA9'"},
      {"a\nb", std::nullopt},
      {"\n", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto quoted = single_quote(c.text);
    if (c.quoted) {
      ASSERT_TRUE(quoted.has_value()) << c.text;
      EXPECT_EQ(*quoted, *c.quoted);
    } else {
      EXPECT_FALSE(quoted.has_value()) << c.text;
    }
  }
}

TEST(LauncherScript, IsExactlyThreeLinesWithTheQuotedPath) {
  EXPECT_EQ(launcher_script("/Applications/Tarnwick.app/Contents/MacOS/tarnwick-cli"),
            "#!/bin/sh\n"
            "# tarnwick launcher \xE2\x80\x94 do not edit\n"
            "exec '/Applications/Tarnwick.app/Contents/MacOS/tarnwick-cli' \"$@\"\n");
  EXPECT_EQ(launcher_script("/opt/it's here/tool"),
            "#!/bin/sh\n"
            "# tarnwick launcher \xE2\x80\x94 do not edit\n"
            "exec '/opt/it'\\''s here/tool' \"$@\"\n");
}

TEST(LauncherScript, RefusesPathsThatCannotBeQuoted) {
  EXPECT_EQ(launcher_script("/opt/two\nlines"), std::unexpected(Unquotable{}));
  EXPECT_EQ(launcher_script("/opt/not-utf8-\xFF"), std::unexpected(Unquotable{}));
}

TEST(ProfileBlock, IsExactlyThreeLinesWithoutAFinalLineEnd) {
  EXPECT_EQ(profile_block("/home/me/.local/bin"), kBlock);
  EXPECT_EQ(profile_block("/home/o'neil/bin"),
            "# >>> tarnwick PATH >>>\n"
            "export PATH='/home/o'\\''neil/bin':$PATH\n"
            "# <<< tarnwick PATH <<<");
  EXPECT_EQ(profile_block("/home/x\ny"), std::unexpected(Unquotable{}));
  EXPECT_EQ(profile_block("/home/\xC0"), std::unexpected(Unquotable{}));
  EXPECT_EQ(profile_block("/home/x# <<< tarnwick PATH <<<"), std::unexpected(Unquotable{}));
  EXPECT_EQ(profile_block("/home/# >>> tarnwick PATH >>>/bin"), std::unexpected(Unquotable{}));
}

TEST(RecognizeShell, ComparesTheLastComponentExactly) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/bin/zsh", ".zprofile"},
      {"zsh", ".zprofile"},
      {"/usr/local/bin/bash", ".bash_profile"},
      {"/bin/sh", ".profile"},
      {"/usr/bin/dash", ".profile"},
      {"/bin/ksh", ".profile"},
      {"/usr/local/bin/fish", std::nullopt},
      {"/bin/zsh/", std::nullopt},
      {"/bin/ZSH", std::nullopt},
      {"/bin/zsh5", std::nullopt},
      {"/bin/bash ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [shell, file] : cases) EXPECT_EQ(recognize_shell(shell), file) << shell;
}

TEST(DirOnPath, MatchesOnePieceByteForByte) {
  struct Case {
    std::string folder, path;
    bool on;
  };
  const Case cases[] = {
      {"/home/me/.local/bin", "/usr/bin:/home/me/.local/bin:/bin", true},
      {"/home/me/.local/bin", "/home/me/.local/bin", true},
      {"/home/me/.local/bin", "/usr/bin:/home/me/.local/bin", true},
      {"/home/me/.local/bin", "/home/me/.local/bin/:/usr/bin", false},
      {"/home/me/.local/bin", "~/.local/bin", false},
      {"/home/me/.local/bin", "/home/me/.local/bin2:/home/me/.local", false},
      {"/home/me/.local/bin", "", false},
      {"/usr/bin", "/usr/bin:", true},
      {"", "/usr/bin::/bin", true},
      // A folder that is not UTF-8 is compared with its bad bytes replaced.
      {"/opt/\xFF", "/opt/\xEF\xBF\xBD", true},
      {"/opt/\xFF", "/opt/\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dir_on_path(c.folder, c.path), c.on) << c.folder << " in " << c.path;
}

TEST(ProfilePlan, ChoosesEveryOutcome) {
  const std::filesystem::path home = "/home/me";
  const std::filesystem::path folder = "/home/me/.local/bin";
  EXPECT_EQ(profile_plan(folder, "/bin:/home/me/.local/bin", "/bin/zsh", home), ProfilePlan(AlreadyOnPath{}));
  // Being on PATH wins even when no shell is known.
  EXPECT_EQ(profile_plan(folder, "/home/me/.local/bin", std::nullopt, home), ProfilePlan(AlreadyOnPath{}));
  EXPECT_EQ(profile_plan(folder, "/bin", std::nullopt, home), ProfilePlan(ShellNotRecognised{}));
  EXPECT_EQ(profile_plan(folder, "/bin", "/usr/local/bin/fish", home), ProfilePlan(ShellNotRecognised{}));
  EXPECT_EQ(profile_plan("/home/me/a\nb", "/bin", "/bin/zsh", home), ProfilePlan(ShellNotRecognised{}));
  EXPECT_EQ(profile_plan("/home/me/\xFE", "/bin", "/bin/zsh", home), ProfilePlan(ShellNotRecognised{}));
  const std::pair<std::string, std::string> shells[] = {
      {"/bin/zsh", ".zprofile"}, {"/bin/bash", ".bash_profile"}, {"/bin/sh", ".profile"},
      {"/bin/dash", ".profile"}, {"/bin/ksh", ".profile"},
  };
  for (const auto& [shell, file] : shells) {
    EXPECT_EQ(profile_plan(folder, "/usr/bin:/bin", shell, home),
              ProfilePlan(AddToProfile{.profile = home / file, .block = kBlock}))
        << shell;
  }
}

TEST(RemoveBlock, CutsTheBlockAndKeepsThePersonsLines) {
  const std::string b = kBlock;
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"export FOO=1\n", "export FOO=1\n"},
      {b, ""},
      {b + "\n", ""},
      {"export FOO=1\n" + b + "\nalias x=y\n", "export FOO=1\nalias x=y\n"},
      {"export FOO=1\n" + b + "\nalias x=y", "export FOO=1\nalias x=y"},
      {"export FOO=1\n\n" + b + "\n\nalias x=y\n", "export FOO=1\n\n\nalias x=y\n"},
      {b + "\nalias x=y\n", "alias x=y\n"},
      // At the end, the line end before the block goes with it.
      {"export FOO=1\n\n" + b + "\n", "export FOO=1\n"},
      {"export FOO=1\n" + b, "export FOO=1"},
      // No closing marker: everything from the opening marker on.
      {"a\n# >>> tarnwick PATH >>>\nexport PATH=x\nb\n", "a"},
      {"a\n# >>> tarnwick PATH >>>", "a"},
      // A closing marker before the opening one is not the block's end.
      {"# <<< tarnwick PATH <<<\nx\n" + b + "\n", "# <<< tarnwick PATH <<<\nx"},
      // Only the first block goes.
      {b + "\nmid\n" + b + "\n", "mid\n" + b + "\n"},
  };
  for (const auto& [profile, rest] : cases) EXPECT_EQ(remove_block(profile), rest) << profile;
}

TEST(AddBlock, LeavesExactlyOneBlockAtTheEnd) {
  const std::string b = kBlock;
  const std::pair<std::string, std::string> cases[] = {
      {"", b + "\n"},
      {"export FOO=1\n", "export FOO=1\n\n" + b + "\n"},
      {"export FOO=1", "export FOO=1\n" + b + "\n"},
      {b + "\n", b + "\n"},
      {"export FOO=1\n" + b + "\nalias x=y\n", "export FOO=1\nalias x=y\n\n" + b + "\n"},
      {"a\n# >>> tarnwick PATH >>>\nexport PATH=old\n", "a\n" + b + "\n"},
  };
  for (const auto& [profile, result] : cases) {
    EXPECT_EQ(add_block(profile, b), result) << profile;
    // Adding again changes nothing.
    EXPECT_EQ(add_block(result, b), result) << profile;
  }
}

}  // namespace
}  // namespace hosts_launcher
