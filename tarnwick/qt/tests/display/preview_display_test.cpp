// The previews on a virtual display with a window manager, light and dark,
// on sample sets and on the person's own: a grid of real pointer clicks over
// each window they show (the panel's rows and pin, the editor and the
// settings window that its buttons open, and the settings window and the
// editor previewed on their own) leaves the process alive, closing the
// window ends it with status 0, and no file under the home changes but,
// with "mine", the sets file.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/on_display.hpp"

namespace tarnwick_display {
namespace {

namespace fs = std::filesystem;
using hosts_testing::read_file;

const std::string sets_entry = "./Library/Application Support/Tarnwick/sets";

// The digest list without the sets file's line.
std::string without_the_sets(const std::string& listing) {
  std::istringstream lines(listing);
  std::string kept;
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.ends_with("  " + sets_entry)) kept += line + "\n";
  }
  return kept;
}

class PreviewDisplay : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(PreviewDisplay, EveryControlOfEveryPreviewClickedChangesNothingOutsideTheSetsFile) {
  const auto [look, whose] = GetParam();
  const OnDisplay display;
  const fs::path support = display.home() / "Library/Application Support/Tarnwick";
  // What a person who has used the application already keeps.
  hosts_testing::write_file(support / "settings",
                            "check-for-updates = true\nreset-system-cache = false\nreset-browser-caches = true\n");
  hosts_testing::write_file(support / "updates", "asked = 2026-01-01T00:00:00Z\n");
  fs::create_directories(display.home() / "Library/Logs/Tarnwick");
  hosts_testing::write_file(display.home() / "Library/Logs/Tarnwick/tarnwick.log",
                            "2026-01-01 00:00:00Z started before\n");
  hosts_testing::write_file(display.home() / ".bash_profile", "export EDITOR=vi\n");
  ASSERT_NO_FATAL_FAILURE(
      display.run({"/bin/sh", PREVIEW_DISPLAY_SCRIPT, TARNWICK_PROGRAM, TEST_TOOLS, look, whose}));
  const fs::path out = display.out();

  for (const char* window : {"panel", "settings", "editor"}) {
    const std::string name = std::string(window) + "-" + look + "-" + whose;
    SCOPED_TRACE(name);
    EXPECT_EQ(read_file(out / (name + ".status")), "0\n") << read_file(out / (name + ".stderr"));
    const std::string before = read_file(out / (name + ".files-before"));
    const std::string after = read_file(out / (name + ".files-after"));
    ASSERT_NE(before.find(sets_entry), std::string::npos) << before;
    if (std::string(whose) == "sample") {
      EXPECT_EQ(after, before) << "byte for byte, the sets file too";
    } else {
      EXPECT_EQ(without_the_sets(after), without_the_sets(before));
    }
    for (const char* absent : {"./.config/autostart", "./.local/bin/tarnwick", "./.profile", "./.zprofile"}) {
      EXPECT_EQ(after.find(absent), std::string::npos) << absent;
    }
    const std::string said = read_file(out / (name + ".stderr"));
    EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(EachLookAndSets, PreviewDisplay,
                         ::testing::Values(std::pair{"light", "sample"}, std::pair{"light", "mine"},
                                           std::pair{"dark", "sample"}, std::pair{"dark", "mine"}),
                         [](const auto& info) { return std::string(info.param.first) + "_" + info.param.second; });

}  // namespace
}  // namespace tarnwick_display
