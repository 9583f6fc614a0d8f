// Every preview on a virtual display with a window manager, light and dark,
// on sample sets and on the person's own: a grid of real pointer clicks over
// each window it shows (the panel's rows and pin, the editor and the
// settings window that its buttons open, and each of those two previewed on
// its own) leaves the process alive, closing the window ends it with status
// 0, and no file under the home changes but, with "mine", the sets file.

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

TEST(PreviewDisplay, EveryControlOfEveryPreviewClickedChangesNothingOutsideTheSetsFile) {
  const OnDisplay display;
  const fs::path support = display.home() / "Library/Application Support/Tarnwick";
  // What a person who has used the application already keeps.
  hosts_testing::write_file(support / "settings",
                            "check-for-updates = true\nreset-system-cache = false\nreset-browser-caches = true\n");
  hosts_testing::write_file(support / "updates",
                            "asked = 2026-01-01T00:00:00Z\n");
  fs::create_directories(display.home() / "Library/Logs/Tarnwick");
  hosts_testing::write_file(display.home() / "Library/Logs/Tarnwick/tarnwick.log",
                            "2026-01-01 00:00:00Z started before\n");
  hosts_testing::write_file(display.home() / ".bash_profile", "export EDITOR=vi\n");
  ASSERT_NO_FATAL_FAILURE(display.run({"/bin/sh", PREVIEW_DISPLAY_SCRIPT, TARNWICK_PROGRAM, TEST_TOOLS}));
  const fs::path out = display.out();

  int runs = 0;
  for (const char* window : {"panel", "editor", "settings"}) {
    for (const char* look : {"light", "dark"}) {
      for (const std::string whose : {"sample", "mine"}) {
        const std::string name = std::string(window) + "-" + look + "-" + whose;
        SCOPED_TRACE(name);
        ++runs;
        EXPECT_EQ(read_file(out / (name + ".status")), "0\n") << read_file(out / (name + ".stderr"));
        const std::string before = read_file(out / (name + ".files-before"));
        const std::string after = read_file(out / (name + ".files-after"));
        ASSERT_NE(before.find(sets_entry), std::string::npos) << before;
        if (whose == "sample") {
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
  }
  EXPECT_EQ(runs, 12);
}

}  // namespace
}  // namespace tarnwick_display
