// The editor's port as the shell uses it: its close request, its palette,
// its size before the first show, set rows kept or updated in place and
// line rows rebuilt with every list.
#include <QPointer>
#include <QTest>
#include <algorithm>

#include "editor_fixture.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_ui/editor.hpp"
#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// Exercises the editor through the port that the shell holds: handlers and setters go in, and the
// real Qt window is inspected to see what came of them. The close handler decides whether the
// window hides, and may even destroy the editor while it runs. Set rows are tied to the id of
// their set, so a new list reuses the rows whose ids are still there, wherever they move, and the
// item pointers taken before and after show which were kept. The last test goes one level up and
// fills the window from a configuration.
TEST_F(EditorTest, TheCloseButtonHidesTheWindowOnlyWhenTheHandlerSaysSo) {
  start(sample_sets(), sample_entries(), 2);
  int asked = 0;
  editor->on_close_requested([&] {
    ++asked;
    return false;
  });
  window->close();
  render();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window->isVisible());

  // The shell's handler drops its last handle of the window while it runs.
  QPointer<QQuickWindow> watched = window;
  editor->on_close_requested([&] {
    ++asked;
    editor.reset();
    return true;
  });
  window->close();
  EXPECT_EQ(asked, 2);
  // The window must outlive this call, as its own close event is still being handled when the
  // handler drops the editor. It is hidden now and deleted later.
  ASSERT_FALSE(watched.isNull());
  EXPECT_FALSE(watched->isVisible());
  // Deferred deletions normally wait for the event loop to come round. Sending them by hand, with
  // a null receiver for all objects, makes the deletion happen here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

TEST_F(EditorTest, EachWindowHasAPaletteOfItsOwn) {
  start(sample_sets(), {}, -1);
  auto other = hosts_ui_qt::make_editor();
  ASSERT_TRUE(other.has_value());
  QQuickWindow* second = dynamic_cast<QuickPlatformWindow&>((*other)->window()).quick_window();
  ASSERT_TRUE((*other)->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second));

  // Only the first editor turns dark. If the palette were shared, the second window would change
  // with it and the second check below would fail.
  editor->set_dark(true);
  EXPECT_TRUE(alike(pixel(render(), {600, 300}), ink("window_background", true)));
  EXPECT_TRUE(alike(pixel(second->grabWindow(), {600, 300}), ink("window_background", false)));
  editor->set_dark(false);
  EXPECT_TRUE(alike(pixel(render(), {600, 300}), ink("window_background", false)));
  other->reset();
}

TEST_F(EditorTest, ASizeGivenBeforeTheFirstShowIsKept) {
  editor->window().set_size(820, 515);
  ASSERT_TRUE(editor->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  render();
  // The port reports the size in physical pixels, so it is divided by the scale factor to compare
  // it with the logical 820 by 515 given before the show.
  const auto size = editor->window().size();
  const double scale = editor->window().scale_factor();
  EXPECT_EQ(size.width / scale, 820);
  EXPECT_EQ(size.height / scale, 515);
}

// The id is repeated in the name, so a test can tell from a row's text which set it shows.
std::vector<EditorSetRow> sets_with(const std::vector<int>& ids) {
  std::vector<EditorSetRow> sets;
  for (const int id : ids) sets.push_back({"0 of 1", "set " + std::to_string(id), id, false});
  return sets;
}

std::string text_of(const QQuickItem* item) {
  return item->property("text").toString().toStdString();
}

TEST_F(EditorTest, SetRowsAndLineRowsAreKeptOrUpdatedInPlace) {
  start(sample_sets(), sample_entries(), 2);
  const auto rows = items("set_click_area");
  const auto line_rows = items("entry_row");
  const QImage before = render();
  // Equal data in freshly built lists must change nothing: the picture is the same and so are the
  // row items, compared by address.
  editor->set_sets(sample_sets());
  editor->set_entries(sample_entries());
  EXPECT_TRUE(render() == before) << "the screen is as a rebuild would draw it";
  EXPECT_EQ(items("set_click_area"), rows);
  EXPECT_EQ(items("entry_row"), line_rows);

  // A row whose data changed is the same row, showing the new data.
  auto changed = sample_sets();
  changed[1].summary = "3 of 4";
  changed[1].name = "Local too";
  editor->set_sets(changed);
  render();
  EXPECT_EQ(items("set_click_area"), rows);
  EXPECT_EQ(text_of(items("set_summary")[1]), "3 of 4 in force");
  EXPECT_EQ(text_of(items("set_name")[1]), "Local too");
  EXPECT_EQ(text_of(items("set_summary")[0]), "0 of 2 in force");
  // Every row widens with a summary that no longer fits, and narrows again.
  changed[1].summary = std::string(40, '9') + " of " + std::string(40, '9');
  // The longer summary belongs to the second row, while the width is checked on the first: all
  // rows share the width of the widest, and 230 is the least.
  editor->set_sets(changed);
  render();
  EXPECT_GT(rect_of(rows[0]).width(), 230);
  editor->set_sets(sample_sets());
  render();
  EXPECT_EQ(rect_of(rows[0]).width(), 230);

  // From sets 1, 2 and 3: which earlier row each new place holds, -1 for a
  // new one. A row only ever holds its own set.
  const struct {
    const char* what;
    std::vector<int> ids;
    std::vector<int> kept;
  } cases[] = {
      {"the first removed", {2, 3}, {1, 2}},
      {"the middle one removed", {1, 3}, {0, 2}},
      {"one added at the end", {1, 2, 3, 4}, {0, 1, 2, -1}},
      {"one put in between", {1, 4, 2, 3}, {0, -1, 1, 2}},
      {"another set in the middle place", {1, 5, 3}, {0, -1, 2}},
      {"the first dragged to the end", {2, 3, 1}, {1, 2, 0}},
      {"the last dragged to the start", {3, 1, 2}, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    // Each case starts again from the same three sets, and the rows are looked up afresh, because
    // the case before has reordered or replaced them.
    editor->set_sets(sets_with({1, 2, 3}));
    render();
    const auto before = items("set_click_area");
    ASSERT_EQ(before.size(), 3u) << c.what;
    editor->set_sets(sets_with(c.ids));
    render();
    const auto after = items("set_click_area");
    ASSERT_EQ(after.size(), c.ids.size()) << c.what;
    calls.clear();
    std::vector<std::string> chosen;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const int was = c.kept[i];
      if (was >= 0) {
        EXPECT_EQ(after[i], before[static_cast<std::size_t>(was)]) << c.what << ", place " << i;
      } else {
        // A new set must not take over the row of one that left: in "another set in the middle
        // place", set 5 may not appear in the row that held set 2.
        EXPECT_EQ(std::find(before.begin(), before.end(), after[i]), before.end())
            << c.what << ", place " << i;
      }
      EXPECT_EQ(text_of(items("set_name")[i]), "set " + std::to_string(c.ids[i])) << c.what;
      // A kept row that has moved must report the id of its set and not its old place, which only
      // a click can show.
      click(after[i]);
      chosen.push_back("set_chosen " + std::to_string(c.ids[i]));
    }
    // Each row answers for the set now in its place.
    EXPECT_EQ(calls, chosen) << c.what;
  }
}

TEST_F(EditorTest, TheHelpersFillTheRealWindowFromAView) {
  using hosts_config::BlockLine;
  using hosts_config::ConfiguredSet;
  // The first set's id is 4 and it is the one chosen. The second id, 2147483648, is one more than
  // a 32-bit int can hold, so its row gets -1. Both sets map a.test to different addresses, and
  // the different case of the letters does not keep them apart.
  const auto configuration = hosts_config::Configuration::of({
      ConfiguredSet{"<b>web</b>", {BlockLine::enabled("10.0.0.1 a.test"), BlockLine::enabled("")}, 4},
      ConfiguredSet{"", {BlockLine::enabled("10.0.0.2 A.test")}, std::uint64_t{1} << 31},
  });
  auto view = hosts_ui::editor::EditorView::with_undo(hosts_ui::editor::EditorView::of(configuration, 4), "");
  hosts_ui::window::show_editing(*editor, view);
  hosts_ui::window::show_editor_news(*editor,
                                     hosts_ui::report::Report::telling("There is no helper to ask here."));
  ASSERT_TRUE(editor->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  render();

  const auto names = items("set_name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->property("text").toString().toStdString(), "<b>web</b>");
  // The name comes from the configuration and may contain markup, so the item must treat it as
  // plain text and show the tags as they are written.
  EXPECT_EQ(names[0]->property("textFormat").toInt(), Qt::PlainText);
  EXPECT_EQ(items("set_summary")[0]->property("text").toString().toStdString(), "2 of 2 in force");
  EXPECT_EQ(items("entry_row").size(), 2u);
  EXPECT_EQ(items("entry_note").at(0)->property("text").toString().toStdString(),
            "a.test is mapped to another address elsewhere; applying both is refused");
  // A set without a name is referred to by its position, here "set 2", since its id would tell the
  // reader nothing.
  EXPECT_EQ(items("same_name_line").at(0)->property("text").toString().toStdString(),
            "a.test is claimed by <b>web</b> line 1 and set 2 line 1");
  EXPECT_EQ(item("news_text")->property("text").toString().toStdString(), "There is no helper to ask here.");
  EXPECT_FALSE(items("undo").empty());
  keep_pictures("filled-by-the-helpers");

  // A set whose identifier does not fit can be neither chosen nor removed.
  click(names[1]);
  click(items("set_remove")[1]);
  // Both clicks are reported with -1 and not with a shortened number, which could have matched the
  // id of some other set.
  EXPECT_EQ(calls, (std::vector<std::string>{"set_chosen -1", "set_removed -1"}));
}

}  // namespace
}  // namespace hosts_ui_qt::testing
