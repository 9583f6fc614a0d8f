// The application as a whole process with a temporary home and no display:
// the two command-line modes with all they print and journal, and a normal
// start on the offscreen platform with its start-up lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace tarnwick_process {
namespace {

namespace fs = std::filesystem;

// The same program from two places: alone, and inside a bundle.
// ANormalStartWithoutADisplayJournalsItsStart needs both, because the start-up line differs: the
// bare one says that the helper cannot be registered from there.
const fs::path kBare = TARNWICK_PROGRAM;
const fs::path kBundled = TARNWICK_BUNDLED_PROGRAM;

// The leading newline leaves a blank line between the "after:" line and this text.
constexpr std::string_view kHint =
    "\nNot ready yet, and that is the ordinary answer: macOS asks the person. System Settings \u2192 General "
    "\u2192 Login Items, and allow it there.\n";

// A test gets a fresh temporary folder with a home in it. Within one test the home stays, so a
// later run of the program sees what an earlier one left behind.
class Process : public ::testing::Test {
 protected:
  fs::path journal_file() const { return home / "Library/Logs/Tarnwick/tarnwick.log"; }
  fs::path autostart() const { return home / ".config/autostart"; }

  // The journal's texts without their time stamps; none when there is no journal.
  std::vector<std::string> journal() const {
    // Cuts the journal at its newlines and drops the first 21 characters of a line, the stamp and
    // its space: a line of 60 characters yields the last 39. It counts on whole lines, at least 21
    // characters long and ended by a newline.
    std::vector<std::string> texts;
    if (!fs::exists(journal_file())) return texts;
    const std::string whole = hosts_testing::read_file(journal_file());
    std::size_t start = 0;
    while (start < whole.size()) {
      const std::size_t end = whole.find('\n', start);
      texts.push_back(whole.substr(start + 21, end - start - 21));
      start = end + 1;
    }
    return texts;
  }

  // Without a display: neither DISPLAY nor WAYLAND_DISPLAY nor a platform choice.
  std::vector<std::string> bare_environment() const {
    // This list is the program's entire environment, not an addition to the tester's own, so no
    // variable of the calling shell can change a result.
    return {"HOME=" + home.string(), "PATH=/usr/bin:/bin",
            "XDG_RUNTIME_DIR=" + (folder / "runtime").string()};
  }

  // The program's path goes in front because the spawn takes the first word both as the file to
  // run and as argv[0]. Returns once the program has ended.
  Ran mode(std::vector<std::string> words) {
    words.insert(words.begin(), kBare.string());
    return run(folder.path(), words, bare_environment());
  }

  void write(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((home / relative).parent_path());
    hosts_testing::write_file(home / relative, bytes);
  }

  // Declared before `home`, whose initializer needs it.
  hosts_testing::TempDir folder;
  fs::path home = folder / "home";
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(folder / "runtime");
    // A runtime directory must belong to its user alone, mode 0700; with looser rights the toolkit
    // may complain on standard error, which these tests compare.
    fs::permissions(folder / "runtime", fs::perms::owner_all);
  }
};

// The cases depend on their order, since the switch set by one run is what the next run reports:
// after "on" a bare query says On, and the second "off" finds it already Off but is journalled all
// the same.
TEST_F(Process, StartWithTheSystem) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
    std::string err;
    std::vector<std::string> journal;
  };
  // In the third case the flag comes second and still wins over `--register`: nothing is
  // registered or journalled. The word judged is the second one, here the flag itself.
  const Case cases[] = {
      {{"--start-with-system"}, "start with the system: Off\n", "", {}},
      {{"--start-with-system", "maybe"}, "", "say `on` or `off`, not \"maybe\"; it stands Off\n", {}},
      {{"--register", "--start-with-system"},
       "",
       "say `on` or `off`, not \"--start-with-system\"; it stands Off\n",
       {}},
      {{"--start-with-system", "on"},
       "on\n",
       "",
       {"start with the system: asked true from the command line, was Off, now On"}},
      {{"--start-with-system"}, "start with the system: On\n", "", {}},
      {{"--start-with-system", "off"},
       "off\n",
       "",
       {"start with the system: asked false from the command line, was On, now Off"}},
      {{"--start-with-system", "off"},
       "off\n",
       "",
       {"start with the system: asked false from the command line, was Off, now Off"}},
  };
  for (const auto& c : cases) {
    // Removes the last run's journal so that this run's lines stand alone; the rest of the home
    // stays, and the switch with it.
    fs::remove(journal_file());
    const Ran ran = mode(c.words);
    // A refused word ends with status 0 too; the text on standard error is what tells it apart.
    EXPECT_EQ(ran.status, 0) << c.words.back();
    EXPECT_EQ(ran.out, c.out) << c.words.back();
    EXPECT_EQ(journal(), c.journal) << c.words.back();
    // The journal is echoed on standard error.
    if (c.journal.empty()) {
      EXPECT_EQ(ran.err, c.err) << c.words.back();
    } else {
      // The echoed line may carry its stamp, so just its end is compared.
      EXPECT_TRUE(ran.err.ends_with(c.journal.back() + "\n")) << ran.err;
    }
  }
}

TEST_F(Process, StartWithTheSystemWhereTheAutostartFolderIsAFile) {
  // A plain file where the folder belongs makes switching on fail. The journal then has to report
  // the standing found afterwards, Off, and not the one asked for.
  write(".config/autostart", "not a folder\n");
  const Ran ran = mode({"--start-with-system", "on"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "macOS would not change this. Nothing else has changed. It stands Off.\n");
  EXPECT_EQ(journal(), std::vector<std::string>{
                           "start with the system: asked true from the command line, was Off, now Off"});
}

TEST_F(Process, RegisterShowsTheStandingBeforeAndAfter) {
  const Ran first = mode({"--register"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "before: Missing\nafter:  AwaitingApproval\n" + std::string(kHint));
  EXPECT_EQ(journal(), (std::vector<std::string>{"asking the system to register the helper",
                                                 "after registering, the helper stands AwaitingApproval"}));
  // The second run starts from the standing the first one reached. Its extra word merely begins
  // like the other flag and must not be taken for it.
  const Ran second = mode({"--register", "--start-with-system-not"});
  EXPECT_EQ(second.out, "before: AwaitingApproval\nafter:  AwaitingApproval\n" + std::string(kHint));
}

TEST_F(Process, ANormalStartWithoutADisplayJournalsItsStart) {
  struct Case {
    fs::path program;
    std::string sets;
    std::string settings;
    std::string updates;
    std::vector<std::string> journal;
  };
  const std::string refused = "version = 9\n";
  // Two lines of which one is on, the other being empty: the start-up line counts them as "1 sets,
  // 2 lines, 1 in force".
  const std::string one_set =
      "version = 1\n\n[[sets]]\nid = 1\nname = \"Dev\"\nentries = [\n"
      "    { on = true, line = \"127.0.0.1 api.example.test\" },\n    { on = false, line = \"\" },\n]\n";
  const std::string sets_path = (home / "Library/Application Support/Tarnwick/sets").string();
  // The offscreen platform has no system tray; the status item waits for one.
  const std::string no_tray = "there is no system tray yet; the status item waits for one";
  // Both cases keep the program from asking for newer versions, by different ways: the switch is
  // off, or the last question was 60 seconds ago and so within the day.
  const Case cases[] = {
      {kBare,
       one_set,
       "check-for-updates = false\n",
       "",
       {"started, from a bare binary at " + kBare.string() +
            " \u2014 the helper cannot be registered from here; 1 sets, 2 lines, 1 in force",
        no_tray, "not checking for newer versions; the switch is off"}},
      {kBundled,
       refused,
       "",
       "asked = " + std::to_string(std::time(nullptr) - 60) + "\n",
       {"the configuration was refused: was written by a newer version (schema 9, this build reads 1): " +
            sets_path,
        "started, from the bundle at " + kBundled.string() + "; 0 sets, 0 lines, 0 in force", no_tray,
        "not checking for newer versions; asked within the day"}},
  };
  for (const auto& c : cases) {
    // Clears the journal and the configuration of the case before; `write` makes the folders
    // again.
    fs::remove_all(home);
    write("Library/Application Support/Tarnwick/sets", c.sets);
    if (!c.settings.empty()) write("Library/Application Support/Tarnwick/settings", c.settings);
    if (!c.updates.empty()) write("Library/Application Support/Tarnwick/updates", c.updates);
    auto environment = bare_environment();
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    Running running(folder.path(), {c.program.string()}, environment);
    // The program does not end by itself, so the journal's length is the sign that it has started.
    // Surplus or wrong lines show in the comparison below.
    const bool ready = running.wait_for([&] { return journal().size() >= c.journal.size(); });
    // Kills the program. Status -1 then means that a signal ended it; had it quit by itself, even
    // with 0, its own exit code would stand here.
    const Ran ran = running.finish(true);
    EXPECT_TRUE(ready) << ran.err;
    EXPECT_EQ(ran.status, -1) << "it runs until it is told to quit:\n" << ran.err;
    EXPECT_EQ(journal(), c.journal) << c.program;
  }
}

}  // namespace
}  // namespace tarnwick_process
