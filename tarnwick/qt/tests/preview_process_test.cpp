// The preview as a whole process on the offscreen platform with a temporary
// home: the window the arguments choose, the one line of where it stands in
// logical points, at two scale factors, and no file of the person's touched;
// on a virtual display, the end of the run once its window is closed.

#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "preview_rect.hpp"
#include "run_program.hpp"

namespace tarnwick_process {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = TARNWICK_PROGRAM;

// One set of two lines: a panel of three rows, 30 × 3 + 82 tall.
constexpr std::string_view kOneSet =
    "version = 1\n\n[[sets]]\nid = 4\nname = \"Mine\"\nentries = [\n"
    "    { on = true, line = \"127.0.0.1 mine.example.test\" },\n"
    "    { on = false, line = \"10.0.0.9 other.example.test\" },\n]\n";

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
  }

  fs::path sets_file() const { return home / "Library/Application Support/Tarnwick/sets"; }

  // Runs the preview until it says where its window stands, then ends it;
  // what it printed.
  std::string rect_of(const std::vector<std::string>& arguments, const std::string& scale) {
    std::vector<std::string> words = {kProgram.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    Running running(
        folder.path(), words,
        {"HOME=" + home.string(), "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
         "QT_QPA_PLATFORM=offscreen", "QT_SCALE_FACTOR=" + scale});
    const fs::path out = folder / "out";
    const bool said = running.wait_for([&] { return hosts_testing::read_file(out).ends_with("\n"); });
    const Ran ran = running.finish(true);
    EXPECT_TRUE(said) << ran.err;
    EXPECT_EQ(ran.status, -1) << "a preview runs until its window closes:\n" << ran.err;
    return ran.out;
  }

  hosts_testing::TempDir folder;
  fs::path home = folder / "home";
};

TEST_F(Preview, SaysWhereItsWindowStandsInLogicalPoints) {
  struct Case {
    std::vector<std::string> arguments;
    std::string rect;
  };
  // The sample sets: three sets and six lines, nine rows.
  const std::string panel = "preview-rect: 60 60 320 352\n";
  const std::string reported = "preview-rect: 60 60 320 352+\n";
  const std::string editor = "preview-rect: 400 60 700 460\n";
  // The settings window is 660 wide, or as wide as its places' texts and
  // paths need, which depends on this home's path.
  const std::string settings = "settings";
  const Case cases[] = {
      {{"--preview"}, panel},
      {{"--preview", "unchanged", "dark"}, reported},
      {{"--preview", "applied", "light"}, reported},
      {{"--preview", "unknown"}, reported},
      {{"--preview", "refused", "light"}, reported},
      {{"--preview", "editor", "dark"}, editor},
      {{"--preview", "settings", "light"}, settings},
      // The third element is "--preview" itself, so the panel shows.
      {{"dark", "--preview", "editor"}, panel},
      {{"editor", "settings", "--preview"}, settings},
      {{"--preview", "unchanged", "mine"}, "preview-rect: 60 60 320 172+\n"},
      {{"--preview", "editor", "mine"}, editor},
  };
  for (const std::string scale : {"1", "2"}) {
    for (const auto& c : cases) {
      fs::remove_all(home);
      fs::create_directories(sets_file().parent_path());
      hosts_testing::write_file(sets_file(), std::string(kOneSet));
      const std::string rect = rect_of(c.arguments, scale);
      if (c.rect == settings) {
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(rect.c_str(), "preview-rect: %d %d %d %d\n", &x, &y, &width, &height), 4) << rect;
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(400, 60)) << rect;
        EXPECT_GE(width, 660) << rect;
        EXPECT_EQ(height, 438) << rect;
      } else {
        EXPECT_TRUE(tarnwick_preview_tests::stands_as(rect, c.rect))
            << rect << c.arguments[1] << " at scale " << scale;
      }
      EXPECT_EQ(hosts_testing::read_file(sets_file()), kOneSet) << "the person's sets stay as they were";
    }
  }
}

// Only a real X server with a window manager can close a window from
// outside the process, as the person would.
TEST_F(Preview, EndsWithStatusZeroWhenItsWindowIsClosed) {
  const fs::path out = folder / "closing";
  fs::create_directories(out);
  const Ran ran = run(folder.path(),
                      {"/bin/bash", VIRTUAL_DISPLAY_SCRIPT, "/bin/sh", PREVIEW_CLOSE_SCRIPT,
                       kProgram.string(), home.string(), out.string(), "editor", "settings"},
                      with_sanitizer_options({"PATH=/usr/bin:/bin", "HOME=" + home.string()}));
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(hosts_testing::read_file(out / "statuses"), "editor 0\nsettings 0\n")
      << hosts_testing::read_file(out / "editor.err") << hosts_testing::read_file(out / "settings.err");
  EXPECT_EQ(hosts_testing::read_file(out / "editor.out"), "preview-rect: 400 60 700 460\n");
  EXPECT_FALSE(fs::exists(sets_file()));
}

}  // namespace
}  // namespace tarnwick_process
