// The preview's choices and words, and the three previews over recording
// windows: where each window goes, what it shows, and that nothing of the
// sample sets reaches a file or the helper.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "hosts_settings/settings.hpp"
#include "hosts_ui/settings.hpp"
#include "hosts_ui_testing/recording_editor.hpp"
#include "hosts_ui_testing/recording_settings.hpp"
#include "shell_fixture.hpp"
#include "tarnwick/editor_shell.hpp"
#include "tarnwick/preview.hpp"
#include "tarnwick_testing/updates_fakes.hpp"
#include "tarnwick/settings_shell.hpp"

namespace tarnwick_tests {
namespace {

namespace fs = std::filesystem;
namespace kinds = hosts_ipc::outcome::kinds;
using tarnwick::Arguments;
using tarnwick::PreviewChoice;
using tarnwick::Previewed;

// Chooses a preview from the command line, opens its window over recording fakes and checks its
// place, its contents and that it acts on nothing. Start and preview are given the same words,
// because both read them. Work that would wait for the event loop or a timer is queued in the
// shell and runs when a test calls run_timers. The later tests then use the windows as a person
// would, and compare the files, the journal and the helper's requests with what was there before.
Arguments words(std::vector<std::string> rest) {
  rest.insert(rest.begin(), "Tarnwick");
  return Arguments{std::move(rest)};
}

TEST(Preview, TheThirdElementChoosesTheWindow) {
  struct Case {
    std::vector<std::string> words;
    PreviewChoice choice;
  };
  // The program name is element 0, so in "Tarnwick --preview editor" the third element is
  // "editor". The position alone decides: in "Tarnwick mine settings --preview" it is "settings",
  // though the option comes after it. A word that is not known, or has another case, gives the
  // panel without a report.
  const Case cases[] = {
      {{"--preview", "editor"}, {Previewed::Editor, std::nullopt}},
      {{"--preview", "settings", "dark"}, {Previewed::Settings, std::nullopt}},
      {{"--preview", "unchanged"}, {Previewed::Panel, kinds::Unchanged{}}},
      {{"--preview", "applied"}, {Previewed::Panel, kinds::Applied{}}},
      {{"--preview", "unknown"}, {Previewed::Panel, kinds::NoAnswer{}}},
      {{"--preview", "refused", "light"}, {Previewed::Panel, kinds::Refused{tarnwick::sample_issues()}}},
      {{"--preview"}, {Previewed::Panel, std::nullopt}},
      {{"--preview", "Editor"}, {Previewed::Panel, std::nullopt}},
      // The third element is the option itself here.
      {{"dark", "--preview", "editor"}, {Previewed::Panel, std::nullopt}},
      {{"mine", "settings", "--preview"}, {Previewed::Settings, std::nullopt}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tarnwick::preview_choice(words(c.words)), c.choice) << c.words.back();
  }
  const auto issues = tarnwick::sample_issues();
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[1], (hosts_ipc::Issue{2, 11, "lab.example.test is claimed by two sets at once"}));
}

TEST(Preview, TheLaterOfDarkAndLightWins) {
  struct Case {
    std::vector<std::string> words;
    bool system;
    bool dark;
  };
  // The system's setting is the opposite of the expected result wherever a word decides, so a word
  // that was ignored would show up. Without a word that matches exactly, the system's setting is
  // the result; "Dark" does not match.
  const Case cases[] = {
      {{"--preview", "editor", "dark"}, false, true},
      {{"--preview", "editor", "light"}, true, false},
      {{"dark", "--preview", "light"}, true, false},
      {{"light", "--preview", "dark"}, false, true},
      {{"--preview"}, true, true},
      {{"--preview", "Dark"}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tarnwick::preview_theme_is_dark(words(c.words), [&] { return c.system; }), c.dark)
        << c.words.back();
  }
}

TEST(Preview, WhereItStandsInLogicalPoints) {
  struct Case {
    hosts_ui::window::PhysicalPoint at;
    hosts_ui::window::PhysicalSize size;
    double scale;
    std::string said;
  };
  // Physical pixels are divided by the scale and then rounded, each number by itself. At scale 2,
  // 1 gives 0.5 and so 1, while -3 gives -1.5 and so -2. At 1.5, 100 gives 66.67 and so 67, and
  // 641 gives 427.33 and so 427.
  const Case cases[] = {
      {{400, 60}, {700, 460}, 1.0, "preview-rect: 400 60 700 460\n"},
      {{800, 120}, {1400, 920}, 2.0, "preview-rect: 400 60 700 460\n"},
      // Halves away from zero, on both sides of it.
      {{1, 3}, {5, 7}, 2.0, "preview-rect: 1 2 3 4\n"},
      {{-1, -3}, {0, 1}, 2.0, "preview-rect: -1 -2 0 1\n"},
      {{100, -1}, {641, 479}, 1.5, "preview-rect: 67 -1 427 319\n"},
  };
  for (const auto& c : cases) {
    hosts_ui_testing::Log log;
    hosts_ui_testing::FakePlatformWindow window(log);
    window.where = c.at;
    window.extent = c.size;
    window.scale = c.scale;
    EXPECT_EQ(tarnwick::where_it_stands(window), c.said);
  }
}

// A start under the preview, with recording windows and hand-run timers.
struct PreviewShell : Shell {
  // The shell keeps a reference beside the one the preview gets, so a test can look at the window;
  // it has to be dropped before the window can really go.
  std::shared_ptr<hosts_ui_testing::RecordingEditor> editor =
      std::make_shared<hosts_ui_testing::RecordingEditor>();
  std::shared_ptr<hosts_ui_testing::RecordingSettings> settings_window =
      std::make_shared<hosts_ui_testing::RecordingSettings>();
  // The delay is kept with the work, so a test can check it without waiting for it.
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
  std::string said;

  // The functions hold a pointer to this shell and read its members when they are called, so the
  // shell must outlive whatever was given the platform.
  tarnwick::PreviewPlatform preview_platform() {
    tarnwick::PreviewPlatform p;
    p.make_editor = [this]()
        -> std::expected<std::shared_ptr<hosts_ui::window::EditorWindow>, hosts_ui::window::PlatformError> {
      return editor;
    };
    p.make_settings = hosts_ui_testing::making(settings_window);
    // Goes into the queue the shell already has, apart from the timers, as it stands for work done
    // on the loop's next turn.
    p.later = [this](std::function<void()> work) { later.push_back(std::move(work)); };
    p.after = [this](std::chrono::milliseconds delay, std::function<void()> work) {
      timers.emplace_back(delay, std::move(work));
    };
    p.say = [this](const std::string& text) { said += text; };
    p.system_is_dark = [this] { return dark; };
    p.executable = [this]() -> std::expected<fs::path, std::string> { return executable; };
    return p;
  }

  // The zero-delay work, then the timers, in the order they were started;
  // each is taken out first, as running it may start more.
  void run_timers() {
    // Counted by index, because work that queues more can move the vector's elements. The function
    // is moved out before the call so that it does not move while it runs. The emptied places stay
    // behind, and calling one would throw, so a shell with queued work runs its timers once.
    for (std::size_t i = 0; i < later.size(); ++i) std::exchange(later[i], nullptr)();
    // Runs second, so a timer started by the zero-delay work is run in the same call.
    for (std::size_t i = 0; i < timers.size(); ++i) std::exchange(timers[i].second, nullptr)();
  }
};

bool journalled_a_press() {
  for (const auto& line : journal()) {
    // "helper stands" is the line before the press itself, so a press that stopped at the
    // registration step is found too.
    if (line.starts_with("press on") || line.starts_with("helper stands")) return true;
  }
  return false;
}

TEST(Preview, TheEditorOnTheSampleSetsAtItsPlace) {
  PreviewShell shell;
  auto started = shell.start({"Tarnwick", "--preview", "editor", "dark"});
  const auto preview =
      tarnwick::show_preview(words({"--preview", "editor", "dark"}), started, shell.preview_platform());
  ASSERT_TRUE(tarnwick::editor_in(*preview.editor));
  EXPECT_TRUE(shell.editor->dark);
  // The choice is an index from 0, so Staging is the second of the three sample sets.
  EXPECT_EQ(shell.editor->chosen, 1) << "Staging";
  EXPECT_EQ(shell.editor->chosen_name, "Staging");
  EXPECT_EQ(shell.editor->sets.size(), 3u);
  // The position is the last call in the log, so the window is filled before it is put in its
  // place.
  EXPECT_EQ(shell.editor->log.back(), (hosts_ui_testing::Call{"window.set_position", "(400, 60)"}));

  ASSERT_EQ(shell.timers.size(), 1u);
  EXPECT_EQ(shell.timers[0].first, std::chrono::milliseconds(400));
  // Set before the timers run, because the rectangle is read when the timer fires and not when the
  // window opens.
  shell.editor->platform.where = {400, 60};
  shell.editor->platform.extent = {700, 460};
  shell.run_timers();
  EXPECT_EQ(shell.said, "preview-rect: 400 60 700 460\n");
}

TEST(Preview, AClosedWindowSaysNothing) {
  PreviewShell shell;
  auto started = shell.start({"Tarnwick", "--preview", "editor"});
  const auto preview =
      tarnwick::show_preview(words({"--preview", "editor"}), started, shell.preview_platform());
  ASSERT_TRUE(shell.editor->request_close());
  // This was the test's own reference. The timer must not own the window, or it would still find
  // one here and print its rectangle.
  shell.editor.reset();  // the slot let its window go
  shell.run_timers();
  EXPECT_EQ(shell.said, "");
}

TEST(Preview, ThePanelShowsTheSampleReportPinnedAtItsPlace) {
  struct Case {
    std::string third;
    int kind;
    std::vector<std::string> lines;
  };
  // The number is the kind of report the panel shows, and -1 means none: "nothing" is not a known
  // word and leaves the panel without a report.
  const Case cases[] = {
      {"unchanged", 1, {}},
      {"applied", 0, {}},
      {"unknown", 3, {}},
      // The sample complaints carry no set names: their sets by position from 1.
      {"refused",
       2,
       {"set 1, line 4: 0.0.0.0 x qa.example.test is not an address and a name",
        "set 3, line 11: lab.example.test is claimed by two sets at once"}},
      {"nothing", -1, {}},
  };
  for (const auto& c : cases) {
    PreviewShell shell;
    // Both themes are given, and the later one wins, so the panel is dark below.
    const Arguments arguments = words({"--preview", c.third, "light", "dark"});
    auto started = shell.start(arguments.words);
    const auto preview = tarnwick::show_preview(arguments, started, shell.preview_platform());
    EXPECT_EQ(shell.panel->report_kind, c.kind) << c.third;
    if (c.kind >= 0) {
      EXPECT_EQ(shell.panel->report_lines, c.lines) << c.third;
    }
    EXPECT_TRUE(shell.panel->pinned);
    EXPECT_TRUE(*started.cells.pinned);
    EXPECT_TRUE(shell.panel->dark);
    const hosts_ui_testing::Call shown{"show", ""};
    EXPECT_EQ(std::ranges::find(shell.panel->log, shown), shell.panel->log.end())
        << "shown only once the loop runs";

    // The log starts empty here, so the size and the place found below come from the queued work
    // and not from the start.
    shell.panel->forget();
    // Sizing and placing wait for the loop as one piece of work; the timer that prints the
    // rectangle is started from there.
    ASSERT_EQ(shell.later.size(), 1u);
    shell.run_timers();
    // Nothing remembered: the least width and the panel's least height.
    EXPECT_NE(std::ranges::find(shell.panel->log, hosts_ui_testing::Call{"window.set_size", "(320, 352)"}),
              shell.panel->log.end())
        << hosts_ui_testing::written(shell.panel->log);
    EXPECT_NE(std::ranges::find(shell.panel->log, hosts_ui_testing::Call{"native.place", "(60, 60)"}),
              shell.panel->log.end())
        << hosts_ui_testing::written(shell.panel->log);
    ASSERT_EQ(shell.timers.size(), 1u);
    EXPECT_EQ(shell.timers[0].first, std::chrono::milliseconds(400));
  }
}

TEST(Preview, TheSettingsWindowOffersTheSampleVersionAndHandlesNothing) {
  PreviewShell shell;
  hosts_settings::Settings settings;
  // Two switches are turned off in the file before the start, so the window shows what was read
  // and not the defaults. The system cache switch is left alone and stays on.
  settings.check_for_updates = false;
  settings.reset_browser_caches = false;
  ASSERT_TRUE(settings.write());
  const Arguments arguments = words({"--preview", "settings", "dark"});
  auto started = shell.start(arguments.words);
  const auto preview = tarnwick::show_preview(arguments, started, shell.preview_platform());
  const auto& window = *shell.settings_window;
  EXPECT_EQ(window.updates_said, "Version 0.3.0 is available");
  EXPECT_TRUE(window.updates_offered);
  EXPECT_FALSE(window.updates_on);
  EXPECT_TRUE(window.reset_system);
  EXPECT_FALSE(window.reset_browsers);
  EXPECT_FALSE(window.launch_on) << "the system is not asked";
  EXPECT_TRUE(window.launch_available);
  EXPECT_EQ(window.version_said, "This copy cannot say which version it is");
  EXPECT_TRUE(window.dark);
  EXPECT_EQ(window.log.back(), (hosts_ui_testing::Call{"window.set_position", "(400, 60)"}));
  // Empty handlers convert to false, so a click in this preview has nothing to call.
  EXPECT_FALSE(window.handlers.flush_now || window.handlers.removal_confirmed ||
               window.handlers.launch_toggled || window.handlers.close_requested);
  ASSERT_EQ(shell.timers.size(), 1u);
}

// What the person does in the editor: a set, its name, a line, a switch.
void edit_and_press(hosts_ui_testing::RecordingEditor& editor) {
  auto& on = editor.handlers;
  on.set_added();
  on.name_edited("Renamed");
  on.editing_finished();
  on.entry_added();
  // The new set starts empty, so the line just added is number 0.
  on.entry_edited(0, "10.1.1.1 new.example.test");
  on.editing_finished();
  // The switch is the press. It comes last, after the line has been finished, and the report on
  // the next line is how it shows that no client is there.
  on.entry_toggled(0);
  EXPECT_EQ(editor.news, "There is no helper to ask here.");
  EXPECT_TRUE(editor.request_close());
}

TEST(Preview, TheSampleSetsAreNeverWrittenNorSent) {
  // Without a sets file, and with the person's own.
  for (const bool existing : {false, true}) {
    // The editor is reached in two ways, straight from the preview and through the panel's button,
    // and both must leave the files alone.
    for (const std::string third : {"editor", "applied"}) {
      PreviewShell shell;
      if (existing) write_sets(three_sets());
      const std::string before = existing ? sets_file() : "";
      const Arguments arguments = words({"--preview", third});
      auto started = shell.start(arguments.words);
      const auto preview = tarnwick::show_preview(arguments, started, shell.preview_platform());
      // The lines of the start are dropped, so a press found at the end was made by the clicks
      // below.
      forget_journal();

      if (third == "editor") {
        edit_and_press(*shell.editor);
      } else {
        // The panel's queued work goes first, so the clicks meet the window in its final place.
        shell.run_timers();
        shell.panel->handlers.set_clicked(0);
        EXPECT_EQ(shell.panel->report_heading, "There is no helper to ask here.");
        shell.panel->handlers.entry_clicked(1);
        // The panel's Editor button opens the editor on the start-up cell.
        tarnwick::open_editor(
            started.editor, started.around,
            tarnwick::EditorPlatform{shell.preview_platform().make_editor, [] { return false; }});
        edit_and_press(*shell.editor);
      }
      // Without a sets file none may appear, and an existing one may not go.
      EXPECT_EQ(fs::exists(hosts_paths::configuration_file()), existing) << third;
      if (existing) {
        EXPECT_EQ(sets_file(), before) << "byte for byte as it was";
      }
      EXPECT_FALSE(journalled_a_press()) << third;
      EXPECT_TRUE(shell.helper->sent.empty()) << third;
    }
  }
}

TEST(Preview, TheSettingsWindowOfThePanelActsOnNothing) {
  // The empty word gives the sample sets and "mine" the person's own; the settings window must be
  // without effect over both.
  for (const std::string mine : {"", "mine"}) {
    PreviewShell shell;
    write_sets(three_sets());
    // A settings file must exist beforehand, so that a click which wrote to it would change its
    // text.
    ASSERT_TRUE(hosts_settings::Settings{}.write());
    const std::string settings_before = hosts_testing::read_file(hosts_paths::settings_file());
    std::vector<std::string> arguments = {"Tarnwick", "--preview", "applied"};
    if (!mine.empty()) arguments.push_back(mine);
    auto started = shell.start(arguments);
    const std::string before = sets_file();

    // The Settings button as the running preview wires it.
    tarnwick_testing::UiLoop loop;
    // Starts from a system whose actions do nothing, and then replaces what the test has to watch.
    tarnwick::SettingsSystem system = tarnwick::SettingsSystem::acting_on_nothing();
    // Through the shell, as the window's own handlers keep a copy of the
    // system: a copy of the window there would keep the window alive.
    system.make = [this_shell = &shell] { return hosts_ui_testing::making(this_shell->settings_window)(); };
    system.system_is_dark = [] { return false; };
    system.bring_forward = [](hosts_ui::window::SettingsWindow&) {};
    system.leave = [] { ADD_FAILURE() << "nothing was removed, so nothing leaves"; };
    // The update check hands its result to this loop, so the test decides when it reaches the
    // window.
    system.updating = tarnwick::Updating::acting_on_nothing(loop.poster());
    system.updating.executable = [this_shell = &shell]() -> std::expected<fs::path, std::string> {
      return this_shell->executable;
    };
    tarnwick::open_settings(started.settings, started.around.switching, started.updates, system);
    auto& window = *shell.settings_window;
    ::testing::internal::CaptureStderr();
    window.click_launch();
    EXPECT_FALSE(window.launch_on);
    EXPECT_EQ(window.launch_because, "macOS would not change this. Nothing else has changed.");
    window.click_install_command_line();
    EXPECT_EQ(window.command_line_said, "The command could not be installed: this is a preview, which writes nothing.");
    // These three switches would each be saved in the running application; here the settings file
    // has to stay the same.
    window.click_reset_system();
    window.click_reset_browsers();
    window.click_updates_switch();
    window.click_drop_now();
    EXPECT_EQ(window.dropped, hosts_ui::settings::what_the_drop_said(hosts_ipc::outcome::kinds::NoAnswer{}));
    window.click_updates_button();
    // Before this call the result is still waiting in the loop, and the window would not yet show
    // the answer.
    ASSERT_TRUE(loop.serve_one()) << "the check hands back";
    EXPECT_EQ(window.updates_said, "No answer \u2014 this machine may be offline");
    // Removal takes two clicks, the request and the confirmation; the second is the one that would
    // act.
    window.click_remove();
    window.click_remove_everything();
    EXPECT_NE(window.removal_said.find("the helper did not answer"), std::string::npos) << window.removal_said;
    EXPECT_TRUE(window.request_close());
    // Ends the capture that began before the first click, so it has to come after the window is
    // closed. The journal's words are in this text, as no journal file is written.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(", written down: false\n"), std::string::npos) << said;
    EXPECT_EQ(said.find(", written down: true"), std::string::npos) << said;

    EXPECT_EQ(sets_file(), before) << mine;
    EXPECT_EQ(hosts_testing::read_file(hosts_paths::settings_file()), settings_before) << mine;
    EXPECT_FALSE(fs::exists(hosts_paths::journal_file())) << "its journal went to standard error only";
    EXPECT_FALSE(fs::exists(hosts_paths::updates_file())) << mine;
    EXPECT_FALSE(fs::exists(hosts_paths::launcher_path(std::nullopt))) << mine;
    // The count is taken at the scripted helper, so it covers the cache drop and the removal as
    // well.
    EXPECT_TRUE(shell.helper->sent.empty()) << "no connection was even made";
  }
}

TEST(Preview, APressOnThePersonsOwnSetsNeverRegistersTheHelper) {
  PreviewShell shell;
  write_sets(three_sets());
  shell.registration.now = hosts_registration::standing::Standing::Missing;
  auto started = shell.start({"Tarnwick", "--preview", "applied", "mine"});
  // The first press explains, the second would register in the running
  // application.
  shell.panel->handlers.set_clicked(0);
  // The second click matters: the first stops at the explanation, so one click alone would prove
  // nothing about registering.
  shell.panel->handlers.set_clicked(0);
  EXPECT_EQ(shell.registration.registered, 0);
  EXPECT_TRUE(shell.helper->sent.empty());
}

}  // namespace
}  // namespace tarnwick_tests
