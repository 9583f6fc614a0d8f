// The editor's frame, which body it shows when, and the load-error panel.
#include <QTest>

#include "editor_fixture.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Puts the editor window into a state through its setters and then checks the resulting scene:
// which items exist, where they stand, what they say and which colours are drawn. The body shows
// the hint while the chosen value is -1 and the chosen set's pane otherwise, and a refusal takes
// the place of both panes until an empty one clears it. A render comes between a setter and the
// lookups that depend on it, since items come and go with the state.
TEST_F(EditorTest, AFreshWindowShowsAnEmptyListAndTheHint) {
  EXPECT_EQ(window->title().toStdString(), "tarnwick sets");
  EXPECT_EQ(read("chosen").toInt(), -1);
  EXPECT_EQ(read("drag_from").toInt(), -1);
  EXPECT_EQ(read("drag_to").toInt(), -1);
  EXPECT_FALSE(read("dragging").toBool());
  EXPECT_EQ(read("refusal").toString().toStdString(), "");
  EXPECT_EQ(read("news").toString().toStdString(), "");
  EXPECT_EQ(window->minimumWidth(), 560);
  EXPECT_EQ(window->minimumHeight(), 340);
  EXPECT_EQ(window->width(), 700);
  EXPECT_EQ(window->height(), 460);

  ASSERT_TRUE(editor->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QImage frame = render();
  EXPECT_TRUE(items("set_click_area").empty());
  EXPECT_TRUE(items("scroll_strip").empty());
  EXPECT_TRUE(items("chosen_pane").empty());
  QQuickItem* hint = item("hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->property("text").toString().toStdString(), "Choose a set on the left, or make one.");
  // The left pane takes 250 and the margin is 14, so the hint starts at 264 and measures 422 by
  // 432.
  EXPECT_EQ(rect_of(hint), QRectF(264, 14, 700 - 250 - 28, 460 - 28));
  // "+ New set" alone spans the whole row.
  EXPECT_EQ(rect_of(item("new_set")), QRectF(10, 460 - 10 - 26, 230, 26));
  EXPECT_TRUE(alike(pixel(frame, {600, 300}), ink("window_background", false)));
  EXPECT_TRUE(alike(pixel(frame, {125, 300}), ink("surface", false)));
  keep_pictures("empty");
}

TEST_F(EditorTest, ARefusalReplacesTheWholeBodyUntilItIsCleared) {
  start(sample_sets(), sample_entries(), 2);
  const std::string reason =
      "The sets file is not a configuration: expected a table at line 3, and several more words so that this "
      "reason is far wider than the window: /home/someone/Library/Application Support/Tarnwick/sets";
  editor->set_refusal(reason);
  // This is the minimum size, where the texts have least room: 24 kept free on either side of 560
  // leaves the 512 checked below.
  window->resize(560, 340);
  render();

  EXPECT_TRUE(items("body").empty());
  EXPECT_TRUE(items("set_pane").empty());
  QQuickItem* title = item("load_error_title");
  QQuickItem* why = item("load_error_reason");
  QQuickItem* advice = item("load_error_advice");
  ASSERT_TRUE(title && why && advice);
  EXPECT_EQ(title->property("text").toString().toStdString(),
            "Your sets could not be read, and nothing has been changed.");
  EXPECT_EQ(why->property("text").toString().toStdString(), reason);
  EXPECT_EQ(advice->property("text").toString().toStdString(),
            "The file is on disk exactly as it was. It can be repaired in a text editor.");
  for (QQuickItem* text : {title, why, advice}) {
    EXPECT_EQ(rect_of(text).x(), 24);
    EXPECT_EQ(rect_of(text).width(), 512);
  }
  EXPECT_EQ(title->property("lineCount").toInt(), 1);
  EXPECT_EQ(advice->property("lineCount").toInt(), 1);
  EXPECT_GT(why->property("lineCount").toInt(), 1);
  // Stacked 10 apart and centred as a group.
  EXPECT_EQ(rect_of(why).top(), rect_of(title).bottom() + 10);
  EXPECT_EQ(rect_of(advice).top(), rect_of(why).bottom() + 10);
  // The space above the group must equal the space below it. The tolerance of 1 allows for
  // rounding when the remainder is halved.
  EXPECT_NEAR(rect_of(title).top() - 0, 340 - rect_of(advice).bottom(), 1.0);
  // Plain text: markup in a reason is shown as written.
  editor->set_refusal("<b>not bold</b>");
  render();
  EXPECT_EQ(item("load_error_reason")->property("textFormat").toInt(), Qt::PlainText);
  editor->set_refusal(reason);
  keep_pictures("load-error");

  editor->set_refusal("");
  render();
  EXPECT_TRUE(items("load_error").empty());
  // The sets, the choice and the name were given before the refusal and are not given again, so
  // the editor has to keep them while the panel is up.
  EXPECT_EQ(items("set_click_area").size(), 3u);
  EXPECT_EQ(item("name_field")->property("text").toString().toStdString(), "Local");
}

TEST_F(EditorTest, AnyChosenValueButMinusOneShowsThePane) {
  start(sample_sets(), {}, -1);
  EXPECT_NE(item("hint"), nullptr);
  // The sample ids are 1 to 3, so none of these values names a listed set, yet each brings up the
  // pane. A check for negative values in place of -1 would fail on -2.
  for (const int chosen : {0, 7, -2}) {
    editor->set_chosen(chosen);
    render();
    EXPECT_TRUE(items("hint").empty()) << chosen;
    EXPECT_EQ(items("chosen_pane").size(), 1u) << chosen;
  }
  EXPECT_EQ(rect_of(item("chosen_pane")), QRectF(264, 14, 700 - 278, 460 - 28));
}

}  // namespace
}  // namespace hosts_ui_qt::testing
