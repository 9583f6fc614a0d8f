// The panel's window behaviour: its size, the steps of a show and their
// delayed repeat, what a resize leaves remembered, focus and appearance.

#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace tarnwick_tests {
namespace {

using hosts_ui_testing::Log;
using tarnwick::Size;

// The fixture runs a whole start, then each test calls the tray panel or fires an observer and
// reads the recorded log and the shared cells. The applied size is what the shell last gave the
// window, and a resize is judged against it; the remembered size is the person's choice and feeds
// the next show. The just-shown cell holds back hiding until the panel has had focus. The two
// numbers are only distinct window handles, so that a notification can be the panel's or another
// window's.
constexpr std::uintptr_t kPanel = 0x51;
constexpr std::uintptr_t kOther = 0x77;

class Behaviour : public ::testing::Test {
 protected:
  Behaviour() {
    write_sets(three_sets());  // seven rows: 30 * 7 + 82 = 292 points at least
    started = shell.start();
    tarnwick::go_live(started, shell.platform());
    // Start-up and going live have already left entries in the panel's log; clearing them lets a
    // test compare the whole log with the steps it caused.
    shell.panel->forget();
  }

  tarnwick::TrayPanel& tray() { return static_cast<tarnwick::TrayPanel&>(*shell.tray_panel); }
  const tarnwick::PanelHandle& handle() const { return *started.around.panel; }
  // The toolkit window as the person's resize leaves it, in logical points.
  void resized_to(float width, float height) {
    // The extent is in device pixels, so at a scale of 2 a width of 321.5 points becomes 643 and
    // the half point survives the conversion to int. Scale and extent are set before the observer
    // runs, because the notification carries only the handle.
    shell.panel->platform.scale = 2;
    shell.panel->platform.extent = {static_cast<int>(width * 2), static_cast<int>(height * 2)};
    shell.observers.resized(kPanel);
  }

  Shell shell;
  tarnwick::Started started;
};

TEST_F(Behaviour, TheSizeKeepsToTheLeastWidthAndHeight) {
  struct Case {
    std::optional<Size> remembered;
    Size size;
  };
  // Width and height are raised to their least values separately: 400 by 200 becomes 400 by 292,
  // and 250 by 600 becomes 320 by 600. With nothing remembered, both least values are used.
  const Case cases[] = {
      {std::nullopt, {320, 292}},
      {Size{400, 300}, {400, 300}},
      {Size{400, 200}, {400, 292}},
      {Size{250, 600}, {320, 600}},
  };
  for (const auto& c : cases) {
    *started.cells.remembered_size = c.remembered;
    EXPECT_EQ(tray().size(), c.size);
  }
}

TEST_F(Behaviour, AFirstShowShapesPlacesFloatsAndRepeatsOnceTheWindowExists) {
  shell.panel->platform.handle = kPanel;
  tray().show_at({1120, 29, 320, 292});
  EXPECT_EQ(shell.panel->log, (Log{{"show", ""},
                                   {"native.frameless", "(320, 292)"},
                                   {"window.set_size", "(320, 292)"},
                                   {"native.place", "(1120, 29)"},
                                   {"native.above", "true"},
                                   {"native.forward", ""}}));
  EXPECT_TRUE(*started.cells.just_shown);
  EXPECT_EQ(*started.cells.applied_size, (Size{320, 292}));
  // The repeat is only queued here, and the test runs it by hand. The assertion guards the
  // indexing below.
  ASSERT_EQ(shell.later.size(), 1u);

  shell.panel->forget();
  *started.cells.remembered_size = Size{400, 300};
  // The repeat works out the size afresh, so the 400 by 300 remembered in the meantime is what it
  // sets and records as applied. The place stays that of the first show, and the panel is neither
  // shown nor raised above others a second time.
  shell.later[0]();
  EXPECT_EQ(shell.panel->log, (Log{{"native.frameless", "(320, 292)"},
                                   {"window.set_size", "(400, 300)"},
                                   {"native.place", "(1120, 29)"},
                                   {"native.forward", ""}}));
  EXPECT_EQ(*started.cells.applied_size, (Size{400, 300}));
}

TEST_F(Behaviour, ALaterShowIsNotRepeatedAndAGonePanelIsLeftAlone) {
  shell.native->made = true;
  tray().show_at({0, 28, 320, 292});
  EXPECT_TRUE(shell.later.empty());

  shell.native->made = false;
  tray().show_at({0, 28, 320, 292});
  ASSERT_EQ(shell.later.size(), 1u);
  // The callback is copied out so that it can run after the panel, its tray wrapper and the native
  // window are gone. Both the shell and the started state hold on to these, so both have to let go
  // before the repeat is really left with nothing.
  auto repeat = shell.later[0];
  shell.tray_panel.reset();
  started.panel.reset();
  started.native.reset();
  shell.panel.reset();
  shell.native.reset();
  repeat();  // nothing left to shape; must not touch freed windows
  EXPECT_FALSE(started.around.panel->window());
}

TEST_F(Behaviour, AShowThatFailsStops) {
  shell.panel->show_fails = hosts_ui::window::PlatformError{"gone"};
  EXPECT_DEATH(tray().show_at({0, 0, 320, 292}), "show the panel");
  shell.panel->hide_fails = hosts_ui::window::PlatformError{"gone"};
  EXPECT_DEATH(tray().hide(), "hide the panel");
}

TEST_F(Behaviour, OnlyAResizeOfTwoPointsOrMoreIsThePersons) {
  shell.panel->platform.handle = kPanel;
  tray().show_at({0, 28, 320, 292});
  struct Case {
    Size to;
    std::optional<Size> remembered;
  };
  // The shell applied 320 by 292. A size 1.5 points larger both ways stays under the threshold and
  // is ignored, while 322 wide is exactly two points off and counts, even with the height
  // unchanged.
  const Case cases[] = {
      {{321.5f, 293.5f}, std::nullopt},  // the shell's own resizing
      {{322, 292}, Size{322, 292}},
      {{400, 300}, Size{400, 300}},
  };
  for (const auto& c : cases) {
    resized_to(c.to.width, c.to.height);
    EXPECT_EQ(*started.cells.remembered_size, c.remembered) << c.to.width;
  }
  *started.cells.remembered_size = std::nullopt;
  shell.observers.resized(kOther);
  EXPECT_EQ(*started.cells.remembered_size, std::nullopt) << "another window's resize";
  *started.cells.applied_size = std::nullopt;
  // One point would be too little against an applied size, but with none there is nothing to
  // compare it with, so the size is remembered.
  resized_to(321, 292);
  EXPECT_EQ(*started.cells.remembered_size, (Size{321, 292}))
      << "nothing applied yet: any size is the person's";
}

TEST_F(Behaviour, ARefillThatRaisesTheLeastHeightOfAShownPanelIsNotThePersons) {
  shell.panel->platform.handle = kPanel;
  shell.native->visible = true;
  tray().show_at({0, 28, 320, 292});
  shell.panel->platform.extent = {320, 292};
  // A new set with one line: two more rows, 352 points at least.
  auto& editing = std::get<hosts_config::Editing>(*started.around.configuration);
  // Nine rows need 30 * 9 + 82 = 352 points. The refill records that as the applied size before
  // the toolkit reports its own growth, so the resize that follows differs by nothing and is not
  // taken for the person's.
  const auto id = editing.configuration.add("New");
  editing.configuration.by_id_mut(id)->add_entry("10.9.9.9 new.test");
  started.around.show_what_is_owned();
  EXPECT_EQ(*started.cells.applied_size, (Size{320, 352}));
  // The toolkit then grows the window to its new least height.
  resized_to(320, 352);
  EXPECT_EQ(*started.cells.remembered_size, std::nullopt);

  // A panel the person made taller keeps its height through a refill.
  resized_to(320, 500);
  // This makes ten rows, which need 382 points. The person's 500 is above that, so the refill has
  // no reason to change the height.
  editing.configuration.by_id_mut(id)->add_entry("10.9.9.8 newer.test");
  started.around.show_what_is_owned();
  EXPECT_EQ(*started.cells.applied_size, (Size{320, 500}));
}

TEST_F(Behaviour, GrowingToHoldAReportIsThePanelsOwnResize) {
  shell.panel->platform.handle = kPanel;
  tray().show_at({1120, 29, 320, 292});
  shell.panel->least = 331;  // a report of 39 points shows
  // The growth is 39 points, far past the two-point threshold, yet landing on the panel's own
  // least height marks it as the panel's doing. It becomes the applied size, so the later 420 is
  // judged against 331.
  resized_to(320, 331);
  EXPECT_EQ(*started.cells.remembered_size, std::nullopt);
  EXPECT_EQ(*started.cells.applied_size, (Size{320, 331}));
  EXPECT_EQ(tray().size(), (Size{320, 331}));
  resized_to(320, 420);
  EXPECT_EQ(*started.cells.remembered_size, (Size{320, 420})) << "the person's";
}

TEST_F(Behaviour, LosingFocusHidesOnlyAnUnpinnedPanelThatTookFocusOnce) {
  shell.panel->platform.handle = kPanel;
  struct Case {
    bool pinned;
    bool just_shown;
    std::uintptr_t window;
    bool hides;
  };
  const Case cases[] = {
      {false, false, kPanel, true},
      {true, false, kPanel, false},
      {false, true, kPanel, false},
      {false, false, kOther, false},
  };
  for (const auto& c : cases) {
    *started.cells.pinned = c.pinned;
    *started.cells.just_shown = c.just_shown;
    // The log is cleared for every case, since a hide left over from an earlier one would make the
    // comparison wrong.
    shell.panel->forget();
    shell.observers.lost_focus(kPanel == c.window ? kPanel : kOther);
    EXPECT_EQ(shell.panel->log == (Log{{"hide", ""}}), c.hides) << c.pinned << c.just_shown << c.window;
  }
}

TEST_F(Behaviour, RightAfterAShowLosingFocusDoesNotHideUntilThePanelHadIt) {
  shell.panel->platform.handle = kPanel;
  tray().show_at({0, 28, 320, 292});
  shell.panel->forget();
  shell.observers.lost_focus(kPanel);
  EXPECT_TRUE(shell.panel->log.empty());
  // Focus going to another window does not end the waiting; only focus on the panel's own handle
  // clears the cell, and from then on losing it hides the panel.
  shell.observers.took_focus(kOther);
  EXPECT_TRUE(*started.cells.just_shown);
  shell.observers.took_focus(kPanel);
  EXPECT_FALSE(*started.cells.just_shown);
  shell.observers.lost_focus(kPanel);
  EXPECT_EQ(shell.panel->log, (Log{{"hide", ""}}));
}

TEST_F(Behaviour, NoNativeWindowMeansNoNotificationIsThePanels) {
  shell.observers.took_focus(kPanel);
  // No native handle was set, and the notification carries none either. Two absent handles must
  // not count as a match, or the panel would hide for a window nobody can name.
  shell.observers.lost_focus(std::nullopt);
  *started.cells.just_shown = true;
  shell.observers.took_focus(kPanel);
  EXPECT_TRUE(*started.cells.just_shown);
  EXPECT_TRUE(shell.panel->log.empty());
}

// Stands in for an open editor and keeps each appearance it is given, so a test sees both how
// often it was dressed and with what.
struct DressCount : tarnwick::OpenWindow {
  std::vector<bool> dressed;
  void dress(bool dark) override { dressed.push_back(dark); }
};

TEST_F(Behaviour, AnAppearanceChangeRedressesOnlyOpenWindows) {
  forget_journal();
  shell.dark = true;
  shell.observers.appearance();
  EXPECT_EQ(shell.panel->log, (Log{{"dark", "true"}}));
  EXPECT_EQ(journal(), std::vector<std::string>{"the system changed its appearance"});

  auto editor = std::make_shared<DressCount>();
  started.editor->window = editor;
  shell.dark = false;
  shell.observers.appearance();
  // The single entry shows that the editor was dressed for the second change only; the first came
  // before it was open and is not replayed.
  EXPECT_EQ(editor->dressed, std::vector<bool>{false});
  EXPECT_FALSE(shell.panel->dark);
  EXPECT_EQ(journal().size(), 2u);
}

}  // namespace
}  // namespace tarnwick_tests
