// The removal section in each of its stages, and the height the window gets
// for each: nothing of a stage, its buttons included, lies below the window.

#include <QPointer>
#include <QTest>

#include "panel_fixture.hpp"
#include "settings_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

using hosts_ui::settings::Asked;
using hosts_ui::settings::NotAsked;
using hosts_ui::settings::RemovalStage;
using hosts_ui::settings::Said;

// Five lines as written, the fourth of them empty. It must stay above the table of stages, which
// copies it during start-up: objects in one source file are initialised in the order they are
// defined.
const std::string said_after_success =
    "putting the file back: done\nunregistering the helper: done\nforgetting the sets, the settings and "
    "the journal: done\n\ntarnwick stops when you close this window.";

// A stage with what the window should show for it. The height is a lower bound, since taller fonts
// may make the window ask for more.
struct Stage {
  const char* name;
  RemovalStage stage;
  const char* block;      // the block that shows
  const char* last_item;  // its lowest element
  float by_formula;       // the height the window asks for by the formula
};

const Stage stages[] = {
    {"not-asked", NotAsked{}, "stage_not_asked", "remove_button", 438},
    {"asked", Asked{}, "stage_asked", "remove_everything_button", 578},
    {"said", Said{said_after_success}, "removal_said", "removal_said", 438},
};

TEST_F(SettingsTest, EachStageShowsOneBlockWhollyInsideTheWindowInBothLooks) {
  for (const bool dark : {false, true}) {
    for (const Stage& s : stages) {
      SCOPED_TRACE(std::string(s.name) + (dark ? " dark" : " light"));
      // The stage is set in the view before opening, so this covers a window that starts in it;
      // changing stage in an open window is tested further down.
      auto view = sample_settings();
      view.removal = s.stage;
      open(view, dark);
      const QImage picture = render();
      keep_picture(picture, std::string("settings-") + s.name + (dark ? "-dark" : "-light"));

      for (const char* block : {"stage_not_asked", "stage_asked", "removal_said"}) {
        // One match for the expected block and none for the other two, so a stage that left its
        // predecessor's block in place would fail.
        EXPECT_EQ(items(block).size(), block == std::string(s.block) ? 1u : 0u) << block;
      }
      const QRectF last = rect_of(item(s.last_item));
      // The lowest element has to end above the bottom margin of 16: in a window 438 high, at 422
      // or higher.
      EXPECT_LE(last.bottom(), window->height() - 16) << "cut off at " << window->height();
      EXPECT_GE(window->height(), s.by_formula);
      EXPECT_GE(settings->get_window_height(), s.by_formula);
      EXPECT_EQ(window->width(), std::max(660, window->minimumWidth()));
      // Each turn opens a new window, so the old one is dropped and its deferred deletion carried
      // out before the next.
      settings.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing

namespace hosts_ui_qt::testing {
namespace {

TEST_F(SettingsTest, TheTwoPressesAskAndTheWindowMovesOnlyAsTheShellSays) {
  open(sample_settings());
  EXPECT_EQ(text_of("remove_caption"), "Remove…");
  const QRectF button = rect_of(item("remove_button"));
  EXPECT_EQ(button.height(), 26);
  // The button is as wide as its caption plus 10 on either side, so it follows the font.
  EXPECT_EQ(button.width(), item("remove_caption")->implicitWidth() + 20);
  EXPECT_EQ(rect_of(item("stage_not_asked")).height(), 26);

  // A press that is released elsewhere is no click.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, button.center().toPoint());
  // The button is 26 high, so its edge is 13 below the centre and a release 60 below is well
  // outside.
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (button.center() + QPointF(0, 60)).toPoint());
  render();
  EXPECT_TRUE(calls.empty());
  click(item("remove_button"));
  EXPECT_EQ(calls, std::vector<std::string>{"removal_asked"});
  EXPECT_FALSE(items("stage_not_asked").empty()) << "the stage is the shell's to change";

  hosts_ui::window::show_removing(*settings, Asked{});
  render();
  EXPECT_EQ(
      text_of("removal_warning"),
      "The system file goes back to what it was before the first apply, the helper is unregistered, and "
      "everything kept is deleted. This cannot be undone.");
  EXPECT_EQ(text_of("removal_caveat").toStdString(), hosts_ui::window::removal_caveat);
  EXPECT_EQ(text_of("remove_everything_caption"), "Remove everything");
  const QRectF warning = rect_of(item("removal_warning"));
  const QRectF caveat = rect_of(item("removal_caveat"));
  const QRectF confirm = rect_of(item("remove_everything_button"));
  // Within the stage the gap is 6, not the 14 that separates the parts of a column.
  EXPECT_EQ(caveat.y(), warning.bottom() + 6);
  EXPECT_EQ(confirm.y(), caveat.bottom() + 6);
  EXPECT_EQ(confirm.height(), 28);
  EXPECT_EQ(confirm.width(), item("remove_everything_caption")->implicitWidth() + 24);
  EXPECT_GT(item("removal_caveat")->property("lineCount").toInt(), 3);
  calls.clear();
  click(item("remove_everything_button"));
  EXPECT_EQ(calls, std::vector<std::string>{"removal_confirmed"});

  hosts_ui::window::show_removing(*settings, Said{said_after_success});
  render();
  QQuickItem* said = item("removal_said");
  EXPECT_EQ(said->property("text").toString().toStdString(), said_after_success);
  EXPECT_EQ(said->property("font").value<QFont>().family(), "Menlo");
  // Five written lines, one of which is too long for the column and takes two.
  EXPECT_EQ(said->property("lineCount").toInt(), 6) << "its line breaks are kept, the long line wraps";

  // A stage the window does not know shows the heading alone.
  for (const int stage : {3, -1}) {
    // The stage is set here as a bare number, so values outside the known ones can reach the
    // window. One above and one below the range are tried.
    settings->set_removal_stage(stage);
    render();
    for (const char* block : {"stage_not_asked", "stage_asked", "removal_said"}) {
      EXPECT_TRUE(items(block).empty()) << stage << " " << block;
    }
    // No gap may remain under the heading when no block follows it.
    EXPECT_EQ(item("removal_section")->implicitHeight(), item("removal_heading")->height());
  }
}

TEST_F(SettingsTest, AtTheLeastWidthEachStageStillFitsAndKeepsTheWidth) {
  open(sample_settings());
  const int least = window->minimumWidth();
  // The narrowest case is the hardest for the height: texts wrap into more lines and the window
  // must grow to hold them.
  resize(least, 438);
  const std::string long_said =
      said_after_success + "\n/Users/ana/Library/Application Support/Tarnwick/settings";
  // The window opens in the not-asked stage, so starting with "asked" makes the first step a real
  // change, and ending with "not-asked" brings the window back from the taller stages.
  const Stage narrow[] = {
      {"asked", Asked{}, "stage_asked", "remove_everything_button", 578},
      {"said", Said{long_said}, "removal_said", "removal_said", 438},
      {"not-asked", NotAsked{}, "stage_not_asked", "remove_button", 438},
  };
  for (const Stage& s : narrow) {
    SCOPED_TRACE(s.name);
    hosts_ui::window::show_removing(*settings, s.stage);
    // The new size may arrive from the window system later, so events are processed for up to two
    // seconds until the window is tall enough.
    QTRY_VERIFY_WITH_TIMEOUT(window->height() >= settings->get_window_height(), 2000);
    render();
    EXPECT_EQ(window->width(), least);
    EXPECT_GE(settings->get_window_height(), s.by_formula);
    // The requested height may have a fraction while a window's height is whole, and the cast
    // drops it: 600.7 would become 600.
    EXPECT_EQ(window->height(), static_cast<int>(settings->get_window_height()));
    EXPECT_LE(rect_of(item(s.last_item)).bottom(), window->height() - 16);
    QQuickItem* last = item(s.last_item);
    // A text is judged by what it paints, as its item may be wider or narrower than that. A button
    // has no contentWidth and is judged by its own width.
    const double drawn =
        last->property("contentWidth").isValid() ? last->property("contentWidth").toDouble() : last->width();
    EXPECT_LE(rect_of(last).x() + drawn, window->width() - 16) << "nothing runs past the edge";
    // The name is a plain character pointer; wrapping one side in a string compares the characters
    // and not the addresses.
    if (s.name == std::string("asked")) keep_picture(render(), "settings-asked-narrow");
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing

namespace hosts_ui_qt::testing {
namespace {

TEST_F(SettingsTest, TheCloseButtonAsksTheShellWhichMayLetTheWindowGoThere) {
  open(sample_settings());
  int asked = 0;
  // The answer decides: false keeps the window open, true lets it close. The counter shows that
  // the shell was asked exactly once per close.
  settings->on_close_requested([&] {
    ++asked;
    return false;
  });
  window->close();
  render();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window->isVisible()) << "kept open when the shell says so";

  // The shell drops its last handle while it answers, as after a close.
  QPointer<QQuickWindow> watched = window;
  settings->on_close_requested([&] {
    ++asked;
    // The handle is dropped while its own callback is still running. The window must survive until
    // that call returns, which is why its deletion is carried out separately below.
    settings.reset();
    return true;
  });
  // Closed through the guarded pointer, which turns null when the window is destroyed, so the
  // check at the end reads no dangling address.
  watched->close();
  EXPECT_EQ(asked, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull()) << "the window goes with its last handle";
}

TEST_F(SettingsTest, EachLookDrawsItsOwnColours) {
  for (const bool dark : {false, true}) {
    open(sample_settings(), dark);
    const QImage picture = render();
    // The point 4, 4 lies inside the margin of 16, where only the window's background is painted.
    EXPECT_TRUE(near(pixel(picture, 4, 4), ink("window_background", dark))) << dark;
    const QRectF rule = rect_of(item("rule_above_launch"));
    // The separator's colour is blended over the background before comparing, because the picture
    // holds the mixed result. The sample is taken 50 in from the rule's left end, well inside it.
    EXPECT_TRUE(near(pixel(picture, rule.x() + 50, rule.y()),
                     over(ink("separator", dark), ink("window_background", dark))))
        << dark;
    EXPECT_EQ(settings->get_dark(), dark);
    settings.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace hosts_ui_qt::testing
