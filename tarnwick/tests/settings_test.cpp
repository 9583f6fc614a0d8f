// The settings window's orchestration against the recording window, the
// scripted helper and login item, a UI loop the test serves, a temporary
// home and the journal.

#include <gtest/gtest.h>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui_testing/recording_settings.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/settings_shell.hpp"
#include "tarnwick_testing/updates_fakes.hpp"

namespace tarnwick_tests {
namespace {

using hosts_registration::login::AtLogin;
using hosts_registration::login::Off;
using hosts_registration::login::On;
using hosts_registration::login::Unavailable;
using hosts_ui_testing::RecordingSettings;

struct SettingsShell : ::testing::Test {
  // Declared first and so destroyed last: the temporary home outlasts the members below, which are
  // torn down in reverse order.
  hosts_testing::TempHome home;
  std::shared_ptr<tarnwick_testing::ScriptedHelper> helper =
      std::make_shared<tarnwick_testing::ScriptedHelper>();
  // The channel shares the helper, so replies queued and messages read through the fixture are the
  // ones the client uses. The last pair is the starting resets, system then browsers, both on.
  std::shared_ptr<tarnwick::Client> client =
      std::make_shared<tarnwick::Client>(tarnwick::Client{{}, tarnwick::Channel{helper}, {true, true}});
  std::shared_ptr<tarnwick::SettingsSlot> slot = std::make_shared<tarnwick::SettingsSlot>();
  std::shared_ptr<tarnwick::UpdatesSlot> updates = std::make_shared<tarnwick::UpdatesSlot>();
  tarnwick_testing::UiLoop loop;
  // Shared by every fetch that system() makes, so a text queued before the click reaches a fetch
  // created later.
  std::shared_ptr<tarnwick_testing::ScriptedFetch::Script> script =
      std::make_shared<tarnwick_testing::ScriptedFetch::Script>();
  // Keeps each window alive after the slot lets go of it. Tests hold plain references and still
  // use them after a close; growth of the vector moves the pointers, not the windows.
  std::vector<std::shared_ptr<RecordingSettings>> made;
  bool refuse_to_make = false;
  int brought_forward = 0;
  int left = 0;
  AtLogin login = Off{};
  // What the login item becomes when asked; by default as asked.
  std::optional<AtLogin> login_after;
  // Default-constructed, this means success; a test assigns an error to make unregistering fail.
  std::expected<void, std::string> unregistered;
  int forgotten = 0;
  std::filesystem::path executable = "/usr/local/bin/Tarnwick";

  // The callbacks capture the fixture and read its members when called, so a test can change
  // login, login_after or executable after the window is open and the next click sees it.
  tarnwick::SettingsSystem system() {
    tarnwick::SettingsSystem s;
    s.make = [this]()
        -> std::expected<std::shared_ptr<hosts_ui::window::SettingsWindow>, hosts_ui::window::PlatformError> {
      if (refuse_to_make) return std::unexpected(hosts_ui::window::PlatformError{"no display"});
      made.push_back(std::make_shared<RecordingSettings>());
      return made.back();
    };
    s.system_is_dark = [] { return true; };
    s.bring_forward = [this](hosts_ui::window::SettingsWindow&) { ++brought_forward; };
    s.at_login = [this] { return login; };
    s.set_at_login = [this](bool wanted) {
      // With login_after empty the item ends as asked. With it set, the request is overruled:
      // asked true with login_after Off, login stays Off, which the window has to report as a
      // refusal.
      login = login_after.value_or(wanted ? AtLogin{On{}} : AtLogin{Off{}});
      return login;
    };
    s.unregister = [this] { return unregistered; };
    s.forget = [this]() -> std::expected<void, std::string> {
      ++forgotten;
      return {};
    };
    s.leave = [this] { ++left; };
    s.updating = {loop.poster(), [this] { return std::make_unique<tarnwick_testing::ScriptedFetch>(script); },
                  [this]() -> std::expected<std::filesystem::path, std::string> { return executable; },
                  tarnwick_testing::ScriptedRegistration{}.seam()};
    return s;
  }

  // Returns the newest window made, which is the existing one if the slot is still occupied. At
  // least one window must have been made, since back() on an empty vector is undefined; the test
  // where building fails therefore calls open_settings itself.
  RecordingSettings& open() {
    tarnwick::open_settings(slot, client, updates, system());
    return *made.back();
  }
};

TEST_F(SettingsShell, OneWindowAtATime) {
  RecordingSettings& window = open();
  EXPECT_TRUE(window.shown);
  EXPECT_TRUE(window.dark);
  EXPECT_EQ(tarnwick::settings_window_of(*slot).get(), &window);
  open();
  EXPECT_EQ(made.size(), 1u);
  // Once for the first opening and once for the second request, although one window was made.
  EXPECT_EQ(brought_forward, 2);
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"settings opened; start with the system stands Off",
                                      "settings asked for again; bringing the one window forward"}));
}

TEST_F(SettingsShell, AWindowThatWillNotBuildOpensNothing) {
  refuse_to_make = true;
  tarnwick::open_settings(slot, client, updates, system());
  EXPECT_EQ(slot->window, nullptr);
  EXPECT_EQ(journal(), std::vector<std::string>{"the settings window would not build"});
}

TEST_F(SettingsShell, OpensFilledFromTheFileTheLoginItemAndTheKnowledge) {
  // The order is system reset, browser reset, update checks. The values differ from one another in
  // part, so a window filled from defaults would not pass.
  hosts_settings::Settings{false, true, false}.write();
  login = Unavailable{};
  updates->knowledge.answer =
      hosts_update::state::Answer{"9.0.0", "https://updates.tarnwick.example/9.zip", 1};
  // Held in a named variable so that it lasts through open(). The window then reports a check in
  // progress even though a finished answer for 9.0.0 is already on record.
  auto claim = updates->one_at_a_time.begin();
  RecordingSettings& window = open();
  EXPECT_FALSE(window.reset_system);
  EXPECT_TRUE(window.reset_browsers);
  EXPECT_FALSE(window.updates_on);
  EXPECT_FALSE(window.launch_available);
  EXPECT_EQ(window.launch_because, "macOS is waiting for you to allow this in Login Items and Extensions");
  EXPECT_EQ(window.updates_said, "Checking\u2026") << "a check is out";
  // The test program does not run from an application bundle, so there is no version to read.
  EXPECT_EQ(window.version_said, "This copy cannot say which version it is");
  EXPECT_EQ(
      journal().back(),
      "settings opened; start with the system stands Unavailable { because: \"macOS is waiting for you to "
      "allow this in Login Items and Extensions\" }");
}

TEST_F(SettingsShell, EachSwitchWritesTheFileJournalsAndThenMoves) {
  hosts_settings::Settings{true, true, true}.write();
  RecordingSettings& window = open();
  // Drops the line written on opening, so the exact list compared at the end holds just what the
  // clicks wrote.
  forget_journal();

  window.click_reset_system();
  EXPECT_FALSE(window.reset_system);
  // The running client changes together with the file, so a switch takes effect without a restart.
  EXPECT_EQ(client->resets, (hosts_client::Resets{false, true}));
  EXPECT_EQ(hosts_settings::Settings::read(), (hosts_settings::Settings{false, true, true}));

  window.click_reset_browsers();
  EXPECT_FALSE(window.reset_browsers);
  EXPECT_EQ(client->resets, (hosts_client::Resets{false, false}));
  EXPECT_EQ(hosts_settings::Settings::read(), (hosts_settings::Settings{false, false, true}));

  // A second click on the same switch turns it back: system goes true, false, true, while browsers
  // stays false from the click in between.
  window.click_reset_system();
  EXPECT_TRUE(window.reset_system);
  window.click_updates_switch();
  EXPECT_FALSE(window.updates_on);
  EXPECT_EQ(hosts_settings::Settings::read(), (hosts_settings::Settings{true, false, false}))
      << "the cache switches stay in the file as they were";
  // Looks at the raw text because write() and read() could agree with each other on a wrong key
  // and still pass the comparison above.
  EXPECT_EQ(hosts_testing::read_file(hosts_paths::settings_file()).find("check-for-updates = false") !=
                std::string::npos,
            true)
      << hosts_testing::read_file(hosts_paths::settings_file());

  EXPECT_EQ(journal(), (std::vector<std::string>{
                           "resets now Resets { system: false, browsers: true }, written down: true",
                           "resets now Resets { system: false, browsers: false }, written down: true",
                           "resets now Resets { system: true, browsers: false }, written down: true",
                           "checking for updates on its own is now false, written down: true",
                       }));
  EXPECT_EQ(loop.waiting(), 0u) << "the update switch starts no check";
  // Changing the resets is local to the client and the file; no message goes to the helper.
  EXPECT_TRUE(helper->sent.empty());
}

TEST_F(SettingsShell, ASwitchWhoseFileCannotBeWrittenStillMoves) {
  RecordingSettings& window = open();
  // Clears whatever is at the path first, because create_directories cannot make a folder where a
  // regular file stands.
  std::filesystem::remove_all(hosts_paths::settings_file());
  std::filesystem::create_directories(hosts_paths::settings_file());  // a folder where the file would go
  window.click_reset_browsers();
  EXPECT_FALSE(window.reset_browsers);
  EXPECT_FALSE(client->resets.browsers) << "the client keeps the new resets for this run";
  // The failed write shows up in the journal as "written down: false"; the switch and the client
  // have moved regardless.
  EXPECT_EQ(journal().back(), "resets now Resets { system: true, browsers: false }, written down: false");
}

// A click asks for the opposite of the present state, and the answer is judged by where the item
// ends up. On, asked false, ending Off is Settled; On, asked false, still On is Refused. After a
// refusal the switch shows the real state, is made unavailable and gives the reason. An item left
// Unavailable gives its own reason instead of the general one, and the journal then carries it
// twice.
TEST_F(SettingsShell, TheLoginItemsSettledAndRefusedAnswers) {
  struct Case {
    AtLogin before;
    std::optional<AtLogin> after;
    bool on;
    bool available;
    std::string because;
    std::string line;
  };
  const std::string refused = "macOS would not change this. Nothing else has changed.";
  const std::string waiting = "macOS is waiting for you to allow this in Login Items and Extensions";
  for (const Case& c : std::vector<Case>{
           {Off{}, std::nullopt, true, true, "", "start with the system: asked true, Settled(On)"},
           {On{}, std::nullopt, false, true, "", "start with the system: asked false, Settled(Off)"},
           {Off{}, AtLogin{Off{}}, false, false, refused,
            "start with the system: asked true, Refused { because: \"" + refused + "\", left_at: Off }"},
           {On{}, AtLogin{On{}}, true, false, refused,
            "start with the system: asked false, Refused { because: \"" + refused + "\", left_at: On }"},
           {Off{}, AtLogin{Unavailable{}}, false, false, waiting,
            "start with the system: asked true, Refused { because: \"" + waiting +
                "\", left_at: Unavailable { because: \"" + waiting + "\" } }"},
       }) {
    login = c.before;
    login_after = c.after;
    // Empties the slot so that open() builds a window from this case's login state. Otherwise the
    // previous case's window would just be brought forward, still showing its old answer.
    slot->window.reset();
    RecordingSettings& window = open();
    window.click_launch();
    EXPECT_EQ(window.launch_on, c.on) << c.line;
    EXPECT_EQ(window.launch_available, c.available) << c.line;
    EXPECT_EQ(window.launch_because, c.because) << c.line;
    // The journal grows across the cases, so just the last line belongs to this one.
    EXPECT_EQ(journal().back(), c.line);
  }
}

TEST_F(SettingsShell, DropNowIsSentWhateverTheSwitchesSay) {
  hosts_settings::Settings{false, false, true}.write();
  // Both resets are off in the client as well as in the file, so a request that depended on the
  // switches would send nothing.
  client->resets = {false, false};
  RecordingSettings& window = open();
  using hosts_ipc::Issue;
  struct Case {
    std::optional<hosts_ipc::Bytes> reply;
    std::string dropped;
    std::string line;
  };
  const auto answer = tarnwick_testing::ScriptedHelper::answer;
  // The window gives a short sentence while the journal keeps the whole reply. A refusal with two
  // issues shows the first, "not now", and journals both; a refusal with no issues falls back to a
  // general sentence. An empty optional stands for a helper that gave no answer.
  for (const Case& c : std::vector<Case>{
           {answer(hosts_ipc::Unchanged{}), "There was nothing to drop.", "Unchanged"},
           {answer(hosts_ipc::Applied{}), "Dropped.", "Applied"},
           {answer(hosts_ipc::Refused{{Issue{0, 0, "not now"}, Issue{0, 0, "later"}}}), "not now",
            "Refused { issues: [Issue { set_index: 0, line_number: 0, reason: \"not now\" }, Issue { "
            "set_index: 0, "
            "line_number: 0, reason: \"later\" }] }"},
           {answer(hosts_ipc::Refused{}), "The helper declined.", "Refused { issues: [] }"},
           {answer(hosts_ipc::NotUnderstood{}), "The helper is an older build and did not understand.",
            "NotUnderstood"},
           {std::nullopt, "No answer \u2014 the helper did not say.", "NoAnswer"},
       }) {
    // One reply is queued per click, so each case meets its own reply.
    helper->replies.push_back(c.reply);
    window.click_drop_now();
    EXPECT_EQ(window.dropped, c.dropped);
    EXPECT_EQ(journal().back(), "asked to drop the caches now: " + c.line);
  }
  // Six cases, six messages: even the refused and unanswered requests were sent once each, with no
  // retry. ASSERT stops here if the count is off.
  ASSERT_EQ(helper->sent.size(), 6u);
  for (const auto& sent : helper->sent) EXPECT_TRUE(std::holds_alternative<hosts_ipc::FlushNameCache>(sent));
}

TEST_F(SettingsShell, ARemovalAskedAndClosedIsForgotten) {
  RecordingSettings& window = open();
  window.click_remove();
  // The stages run 0 for nothing asked, 1 for asked and awaiting confirmation, 2 for confirmed and
  // reported. The first click moves to 1 without contacting the helper.
  EXPECT_EQ(window.removal_stage, 1);
  EXPECT_EQ(window.removal_caveat, hosts_ui::window::removal_caveat);
  EXPECT_EQ(journal().back(), "removal was asked for; waiting to be meant");
  EXPECT_TRUE(window.request_close());
  EXPECT_EQ(slot->window, nullptr);
  // The close emptied the slot, so this is a new window; the half-made request lived in the old
  // one and went with it.
  EXPECT_EQ(open().removal_stage, 0) << "reopened, it offers \u201cRemove\u2026\u201d again";
  EXPECT_TRUE(helper->sent.empty());
  EXPECT_EQ(left, 0);
}

// The helper's step comes first and gates the rest. When it fails, the report ends there with
// advice on restarting the helper, the files are kept, and closing the window does not end the
// application.
TEST_F(SettingsShell, ARemovalTheHelperDoesNotUnderstandLeavesTheApplicationRunning) {
  RecordingSettings& window = open();
  window.click_remove();
  helper->replies.push_back(tarnwick_testing::ScriptedHelper::answer(hosts_ipc::NotUnderstood{}));
  ::testing::internal::CaptureStderr();
  window.click_remove_everything();
  // Ends the capture and returns the text, so it has to come after the click whose output is
  // wanted.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(
      said.find("removal: putting the system file back and removing what was kept: the helper is an older "
                "build and did not understand the request\n"),
      std::string::npos)
      << said;
  EXPECT_EQ(window.removal_stage, 2);
  EXPECT_EQ(
      window.removal_said,
      "putting the system file back and removing what was kept: the helper is an older build and did not "
      "understand the request\n\n" +
          hosts_ui::report::how_to_restart_the_helper(hosts_identity_macos::identity::helper_label));
  EXPECT_EQ(forgotten, 0) << "the person's files stay";
  // The failure itself goes to standard error and the window; the journal's last line is still the
  // confirmation.
  EXPECT_EQ(journal().back(), "removal confirmed");
  EXPECT_TRUE(window.request_close());
  EXPECT_EQ(left, 0);
  EXPECT_EQ(open().removal_stage, 0);
}

TEST_F(SettingsShell, ASuccessfulRemovalEndsTheApplicationWhenTheWindowCloses) {
  RecordingSettings& window = open();
  window.click_remove();
  ::testing::internal::CaptureStderr();
  // No reply is queued, so the scripted helper's default answer is used, which counts as success.
  window.click_remove_everything();
  EXPECT_EQ(window.removal_said,
            "putting the system file back and removing what was kept: done\nunregistering the helper: done\n"
            "forgetting the sets, the settings and the journal: done\n\ntarnwick stops when you close this "
            "window.");
  // Forgetting ran once, after the helper and the unregistering were reported done.
  EXPECT_EQ(forgotten, 1);
  ASSERT_EQ(helper->sent.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hosts_ipc::RemoveEverything>(helper->sent[0]));
  EXPECT_EQ(left, 0) << "not before the window closes";
  window.request_close();
  // Read after the close, so the capture covers what both the removal and the closing write.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(left, 1);
  // The same three results the window lists on separate lines are joined here by semicolons into
  // one line. Matching from the Z onward leaves out whatever precedes it.
  EXPECT_NE(
      said.find("Z removal: putting the system file back and removing what was kept: done; unregistering "
                "the helper: done; forgetting the sets, the settings and the journal: done\n"),
      std::string::npos)
      << said;
  EXPECT_NE(said.find("Z removed, and leaving\n"), std::string::npos) << said;
}

// Unlike a failure in the helper's step, a failure to unregister does not stop the removal: the
// files are still forgotten. The removal does not count as complete, though, so the window omits
// the sentence about stopping and closing it leaves the application running.
TEST_F(SettingsShell, UnregisteringThatFailsIsSaidButTheFilesGoAnyway) {
  unregistered = std::unexpected(std::string("the system said no"));
  RecordingSettings& window = open();
  window.click_remove();
  ::testing::internal::CaptureStderr();
  window.click_remove_everything();
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      window.removal_said,
      "putting the system file back and removing what was kept: done\nunregistering the helper: the system "
      "said no\nforgetting the sets, the settings and the journal: done");
  EXPECT_EQ(forgotten, 1);
  window.request_close();
  EXPECT_EQ(left, 0);
}

TEST_F(SettingsShell, InstallingTheCommandTwiceUpdatesIt) {
  const auto folder = home.path() / ".local" / "bin";
  // The launcher's folder is put on PATH so the message can say it is already there; the result
  // would otherwise depend on the machine running the test.
  const hosts_testing::ScopedEnv path("PATH", folder.string() + ":/usr/bin:/bin");
  const hosts_testing::ScopedEnv shell("SHELL", "/bin/bash");
  // The tool is looked for beside the running executable, so moving the executable into the
  // temporary home decides which path the launcher names.
  executable = home.path() / "programs" / "Tarnwick";
  const auto tool = home.path() / "programs" / "tarnwick-cli";
  // Makes the folder but not the tool, so the first click fails on the tool itself and the later
  // write has somewhere to go.
  std::filesystem::create_directories(tool.parent_path());
  RecordingSettings& window = open();

  // No launcher is written for a tool that is not there.
  window.click_install_command_line();
  EXPECT_EQ(window.command_line_said,
            "The command could not be installed: " + tool.string() + ": No such file or directory.");
  EXPECT_FALSE(std::filesystem::exists(folder / "tarnwick"));

  hosts_testing::write_file(tool, "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(tool, std::filesystem::perms(0755));
  window.click_install_command_line();
  const std::string launcher = (folder / "tarnwick").string();
  EXPECT_EQ(window.command_line_said,
            "Installed the command at " + launcher + ". Its directory is already on your PATH.");
  EXPECT_EQ(journal().back(), "the command line was asked to install itself");
  EXPECT_NE(hosts_testing::read_file(folder / "tarnwick").find(tool.string()), std::string::npos)
      << "the launcher points at the tool beside the running executable";
  // The launcher from the previous click exists now, so the same action reports an update instead
  // of an installation.
  window.click_install_command_line();
  EXPECT_EQ(window.command_line_said,
            "Updated the command at " + launcher + ". Its directory is already on your PATH.");
}

TEST_F(SettingsShell, CheckNowShowsBusyThenTheAnswerThroughTheLoop) {
  script->texts.push_back(
      std::string("version = \"9.0.0\"\narchive = \"https://updates.tarnwick.example/9.zip\"\n"));
  RecordingSettings& window = open();
  window.click_updates_button();
  EXPECT_EQ(window.updates_said, "Checking\u2026");
  EXPECT_FALSE(window.updates_offered);
  // The click only starts the check; its result is posted to the loop and reaches the window when
  // served. ASSERT is used because the text below would still be the busy one if nothing arrived.
  ASSERT_TRUE(loop.serve_one());
  EXPECT_EQ(window.updates_said, "This is the newest version")
      << "outside a bundle the running version is unknown";

  // Reopened with an offer on record and a known version, the button still
  // starts as a check.
  updates->knowledge.answer->version = "9.0.0";
  // Closing first frees the slot, so open() builds a window from the recorded knowledge instead of
  // returning this one.
  window.request_close();
  RecordingSettings& again = open();
  EXPECT_FALSE(again.updates_offered);
}

TEST_F(SettingsShell, InstallNowSaysInstallingThenWhyItCannot) {
  updates->knowledge.answer =
      hosts_update::state::Answer{"9.0.0", "https://updates.tarnwick.example/9.zip", 1};
  RecordingSettings& window = open();
  // Set by hand because a newly opened window starts with the button as a check, even with an
  // answer on record. With this true, the same click means install.
  window.updates_offered = true;
  window.click_updates_button();
  EXPECT_EQ(window.updates_said, "Installing\u2026");
  EXPECT_TRUE(window.updates_offered) << "left as it is until the hand-back";
  ASSERT_TRUE(loop.serve_one());
  // The fixture's executable is a plain path under /usr/local/bin, not inside an application
  // bundle, so there is nothing to replace. The offer is then withdrawn and the button goes back
  // to checking.
  EXPECT_EQ(window.updates_said,
            "This copy was not installed as an application, so it cannot replace itself");
  EXPECT_FALSE(window.updates_offered);
}

}  // namespace
}  // namespace tarnwick_tests
