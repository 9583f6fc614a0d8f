/*
 * Checks how the settings window is built, filled and resized, using a fake that logs each write,
 * so the order of writes is tested along with the values. Building takes a function that makes the
 * window, copies a SettingsView into it and ends with the same five writes that show_removing
 * makes for a removal stage. Each stage has a height of its own, which the content's measured need
 * can raise afterwards. The last test covers the weak handle, which is tied to one thread.
 */
#include "hosts_ui/settings_window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "hosts_base/text.hpp"
#include "hosts_testing/testing.hpp"
#include "hosts_ui_testing/recording_settings.hpp"

namespace {

using hosts_testing::ScopedEnv;
using hosts_ui::settings::Asked;
using hosts_ui::settings::NotAsked;
using hosts_ui::settings::RemovalStage;
using hosts_ui::settings::Said;
using hosts_ui::settings::SettingsView;
using hosts_ui_testing::Log;
using hosts_ui_testing::RecordingSettings;
using hosts_ui_testing::written;
namespace login = hosts_registration::login;
namespace window = hosts_ui::window;

// The log keeps strings quoted and escaped, so the caveat is put into that form once for all the
// expected logs.
const std::string caveat_written = hosts_base::quoted(window::removal_caveat);

// Reads the places at the time of the call, so it must run while the fixture's HOME is in force; a
// constant filled at start-up would hold the paths of the real home.
std::string places_written() {
  std::string text = "[";
  const auto places = hosts_ui::settings::places();
  for (std::size_t i = 0; i < places.size(); ++i) {
    text += (i ? ", " : "") + hosts_ui_testing::debug(window::SettingsPlace{places[i].path, places[i].what});
  }
  return text + "]";
}

// HOME is replaced before each test body and put back after it. The window is held by shared
// pointer, so that a test can look at it after the code under test has received it.
class SettingsHelpers : public testing::Test {
 protected:
  ScopedEnv home{"HOME", "/Users/ana"};
  std::shared_ptr<RecordingSettings> made = std::make_shared<RecordingSettings>();
};

// In these rows the height is the larger of two numbers: a floor, 438 with the command line and
// 348 without, and an amount for the stage plus 34 for each place. With Said and no command line,
// going from 5 to 10 places takes 424 to 594, which is 170 for five. Asked with 5 places needs
// 578, above both floors, so the command line makes no difference; with no places it falls back to
// the floor of 438.
TEST(SettingsHeight, ForEveryStageWithAndWithoutTheCommandLine) {
  struct Case {
    std::size_t places;
    bool command_line;
    RemovalStage stage;
    float height;
  };
  const Case cases[] = {
      {5, true, NotAsked{}, 438},  {5, true, Asked{}, 578},     {5, true, Said{"done"}, 438},
      {5, false, NotAsked{}, 348}, {5, false, Asked{}, 578},    {5, false, Said{""}, 424},
      {0, true, Asked{}, 438},     {0, false, NotAsked{}, 348}, {10, true, NotAsked{}, 492},
      {10, false, Said{"x"}, 594},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::settings_height(c.places, c.command_line, c.stage), c.height)
        << c.places << " places, command line " << c.command_line << ", stage " << c.stage.index();
  }
}

TEST_F(SettingsHelpers, FillTheNewWindowInOrderAndShowTheRemovalLast) {
  SettingsView view = SettingsView::of(true, false, login::On{});
  view.updates_said = "This is the newest version";
  view.version = "0.1.0";
  view.updates_on = false;
  view.removal = Asked{};
  // Physical pixels: at scale 2 the width of 1320 is 660 logical, which is the width that set_size
  // must keep below.
  made->platform.extent = {1320, 876};
  made->platform.scale = 2;

  const auto built = window::settings(hosts_ui_testing::making(made), view);
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->get(), made.get());
  // The height appears twice, first for the view itself and then as part of the removal. The size
  // is written before removal_stage, so the stage's content appears in a window that already has
  // room for it. The stage is logged as a number: 0 for NotAsked, 1 for Asked and 2 for Said.
  const Log expected = {
      {"window_height", "578"},
      {"reset_system", "true"},
      {"reset_browsers", "false"},
      {"launch_on", "true"},
      {"launch_available", "true"},
      {"launch_because", "\"\""},
      {"places", places_written()},
      {"dropped", "\"\""},
      {"updates_on", "false"},
      {"updates_said", "\"This is the newest version\""},
      {"updates_offered", "false"},
      {"version_said", "\"You have 0.1.0\""},
      {"command_line_offered", "true"},
      {"command_line_said", "\"\""},
      {"removal_caveat", caveat_written},
      {"window_height", "578"},
      {"window.set_size", "(660, 578)"},
      {"removal_stage", "1"},
      {"removal_said", "\"\""},
  };
  EXPECT_EQ(made->log, expected) << written(made->log);
  EXPECT_FALSE(made->shown) << "showing is the shell's own step";
}

// An unavailable login item shows as off and disabled, with the reason beside it. An absent
// updates_said becomes an empty text, but an absent version gets a sentence of its own.
TEST_F(SettingsHelpers, ALoginItemThatCannotBeChangedAndAnUnknownVersion) {
  SettingsView view = SettingsView::of(false, true, login::Unavailable{"macOS is waiting"});
  view.command_line_offered = false;
  view.dropped = "Dropped.";
  ASSERT_TRUE(window::settings(hosts_ui_testing::making(made), view).has_value());
  EXPECT_EQ(made->window_height, 438)
      << "the removal's height counts the command line whatever the view says";
  EXPECT_FALSE(made->launch_on);
  EXPECT_FALSE(made->launch_available);
  EXPECT_EQ(made->launch_because, "macOS is waiting");
  EXPECT_EQ(made->updates_said, "");
  EXPECT_EQ(made->version_said, "This copy cannot say which version it is");
  EXPECT_FALSE(made->command_line_offered);
  EXPECT_EQ(made->dropped, "Dropped.");
  EXPECT_EQ(made->removal_stage, 0);
  // The first height written is the view's own, without the command line.
  ASSERT_FALSE(made->log.empty());
  EXPECT_EQ(made->log.front(), (hosts_ui_testing::Call{"window_height", "348"}));
}

TEST_F(SettingsHelpers, TheLaunchSwitchShowsWhatAskingForAChangeLeft) {
  struct Case {
    login::Asked answer;
    bool on;
    bool available;
    std::string because;
  };
  // The switch takes its position from the state that was left, and is enabled only when the
  // answer was Settled. A refusal that left the item on therefore shows as on but disabled, with
  // the refusal's text as the reason.
  const Case cases[] = {
      {login::Settled{login::On{}}, true, true, ""},
      {login::Settled{login::Off{}}, false, true, ""},
      {login::Refused{"would not", login::On{}}, true, false, "would not"},
      {login::Refused{"waiting", login::Unavailable{"waiting"}}, false, false, "waiting"},
  };
  for (const auto& c : cases) {
    // Starts each field away from the expected value, so that a write left out shows up instead of
    // passing on what the previous case left.
    made->launch_on = !c.on;
    made->launch_available = !c.available;
    made->launch_because = "from before";
    window::show_launch(*made, c.answer);
    EXPECT_EQ(made->launch_on, c.on) << login::debug(c.answer);
    EXPECT_EQ(made->launch_available, c.available) << login::debug(c.answer);
    EXPECT_EQ(made->launch_because, c.because) << login::debug(c.answer);
  }
}

// The maker's error comes back unchanged, and there is no window to fill.
TEST_F(SettingsHelpers, AWindowThatCannotBeMadeGivesTheToolkitsError) {
  const auto built = window::settings(hosts_ui_testing::failing_settings({"no display"}),
                                      SettingsView::of(true, true, login::Off{}));
  ASSERT_FALSE(built.has_value());
  EXPECT_EQ(built.error(), window::PlatformError{"no display"});
}

TEST_F(SettingsHelpers, ShowRemovingWritesInOrderAndKeepsTheWidth) {
  struct Case {
    RemovalStage stage;
    window::PhysicalSize size;
    double scale;
    Log log;
  };
  // The width is the current physical width divided by the scale and is not rounded: 1001 at scale
  // 2 gives 500.5. The height comes from the stage alone, so the 1156 of the old window has no
  // effect.
  const Case cases[] = {
      {NotAsked{},
       {1320, 1156},
       2,
       {{"removal_caveat", caveat_written},
        {"window_height", "438"},
        {"window.set_size", "(660, 438)"},
        {"removal_stage", "0"},
        {"removal_said", "\"\""}}},
      {Asked{},
       {700, 438},
       1,
       {{"removal_caveat", caveat_written},
        {"window_height", "578"},
        {"window.set_size", "(700, 578)"},
        {"removal_stage", "1"},
        {"removal_said", "\"\""}}},
      {Said{"putting the file back: done\n\ntarnwick stops when you close this window."},
       {1001, 1156},
       2,
       {{"removal_caveat", caveat_written},
        {"window_height", "438"},
        {"window.set_size", "(500.5, 438)"},
        {"removal_stage", "2"},
        {"removal_said", "\"putting the file back: done\\n\\ntarnwick stops when you close this window.\""}}},
      // A window with no width yet still gets one logical pixel.
      {Asked{},
       {0, 0},
       1,
       {{"removal_caveat", caveat_written},
        {"window_height", "578"},
        {"window.set_size", "(1, 578)"},
        {"removal_stage", "1"},
        {"removal_said", "\"\""}}},
  };
  for (const Case& c : cases) {
    // A new fake for each case, so that its log holds the writes of this one call.
    RecordingSettings shown;
    shown.platform.extent = c.size;
    shown.platform.scale = c.scale;
    window::show_removing(shown, c.stage);
    EXPECT_EQ(shown.log, c.log) << written(shown.log);
    EXPECT_EQ(shown.removal_caveat, window::removal_caveat);
  }
}

TEST_F(SettingsHelpers, TheCaveatIsTwoParagraphsOfTheWrittenLength) {
  // The size counts bytes, not characters.
  EXPECT_EQ(window::removal_caveat.size(), 472u);
  EXPECT_EQ(std::count(window::removal_caveat.begin(), window::removal_caveat.end(), '\n'), 2);
  // The first double break starts one character before the last break, so the only two breaks are
  // next to each other and form a single blank line.
  EXPECT_EQ(window::removal_caveat.find("\n\n"), window::removal_caveat.rfind("\n") - 1);
}

TEST_F(SettingsHelpers, AStageWhoseContentNeedsMoreGetsWhatItNeeds) {
  struct Case {
    float needs;
    Log tail;  // what follows the stage's own writes
  };
  // The stage is Asked in every case, so the base is 578. A need up to that adds nothing; a larger
  // one is rounded up to a whole pixel, 600.25 to 601, and height and size are written a second
  // time.
  const Case cases[] = {
      {0, {}},
      {578, {}},
      {640, {{"window_height", "640"}, {"window.set_size", "(660, 640)"}}},
      {600.25f, {{"window_height", "601"}, {"window.set_size", "(660, 601)"}}},
  };
  for (const Case& c : cases) {
    RecordingSettings shown;
    shown.platform.extent = {660, 438};
    shown.content_needs = c.needs;
    window::show_removing(shown, Asked{});
    // Stops the test before the next line, where begin() + 5 on a shorter log would be undefined
    // behaviour.
    ASSERT_GE(shown.log.size(), 5u);
    const Log tail(shown.log.begin() + 5, shown.log.end());
    EXPECT_EQ(tail, c.tail) << c.needs << "\n" << written(shown.log);
    // The fake's scale is left at its default, under which the logical height and the physical one
    // are the same number.
    EXPECT_EQ(shown.platform.extent.height, std::max(578, static_cast<int>(std::ceil(c.needs))));
  }
}

TEST_F(SettingsHelpers, DressingSetsOnlyThisWindowsPalette) {
  // A second window of the same kind, to show that the palette belongs to one window and is not
  // shared.
  RecordingSettings other;
  window::dress_settings(*made, true);
  EXPECT_EQ(made->log, (Log{{"dark", "true"}}));
  EXPECT_FALSE(other.dark);
  window::dress_settings(*made, false);
  EXPECT_FALSE(made->dark);
}

TEST(WeakSettings, GivesTheWindowBackOnlyOnItsThreadAndOnlyWhileItLives) {
  auto made = std::make_shared<RecordingSettings>();
  // Two strong references to the same window; both have to be reset further down before the weak
  // one can expire.
  std::shared_ptr<window::SettingsWindow> held = made;
  const window::WeakSettings weak = window::as_weak(held);
  EXPECT_EQ(weak.upgrade(), held);

  // Starts as true, so the check passes only if the thread really ran and got null. The join comes
  // before the read, so the two threads never touch it at the same time.
  bool elsewhere_got_it = true;
  std::thread([&] { elsewhere_got_it = weak.upgrade() != nullptr; }).join();
  EXPECT_FALSE(elsewhere_got_it) << "another thread never reaches the window";

  held.reset();
  made.reset();
  EXPECT_EQ(weak.upgrade(), nullptr);
  EXPECT_EQ(window::WeakSettings().upgrade(), nullptr);
}

}  // namespace
