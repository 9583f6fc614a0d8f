// Every input invokes exactly its callback and changes none of the panel's
// own properties; the shell alone writes them.
#include <QTest>

#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// One case of the click table. The point is computed only when its turn comes, from the layout as
// it is then; an empty calls means that nothing may be recorded.
struct Click {
  const char* what;
  std::function<QPointF(PanelTest&)> where;
  std::vector<std::string> calls;
};

// The helpers are public because the table's lambdas reach them through a PanelInput reference,
// which protected access from a derived test class would not allow.
class PanelInput : public PanelTest {
 public:
  QPointF centre(const char* name) { return rect_of(item(name)).center(); }
  // x is a window coordinate; only y comes from the row. The index is unchecked and must name a
  // row in view.
  QPointF row_at(std::size_t row, double x) { return {x, rect_of(rows_in_view()[row]).center().y()}; }
};

TEST_F(PanelInput, EachClickInvokesExactlyItsCallbackAndChangesNothing) {
  auto rows = sample_rows();
  // The six sample rows take indexes 0 to 5, so this one, of kind 2, is row 6; its click arrives
  // as entry_clicked too.
  rows.push_back({"# a remark", "", 2, false});
  start(rows);
  // At the width 320 the cell of the dot or switch spans 274 to 308, so 320 - 12 - 8 and 320 - 20,
  // both 300, land inside it. The separator is 1 high from y = 34, so 34.5 is its middle.
  const std::vector<Click> clicks{
      {"Keep open",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).centre("pin_button"); },
       {"pin_clicked"}},
      {"Editor",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).centre("editor_button"); },
       {"editor_chosen"}},
      {"Settings",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).centre("settings_button"); },
       {"settings_chosen"}},
      {"Quit",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).centre("quit_button"); },
       {"quit_chosen"}},
      {"set row 0 on its name",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).row_at(0, 20); },
       {"set_clicked 0"}},
      {"set row 3 on its dot",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).row_at(3, 320 - 12 - 8); },
       {"set_clicked 3"}},
      {"entry row 4 on its line",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).row_at(4, 40); },
       {"entry_clicked 4"}},
      {"entry row 1 on its switch",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).row_at(1, 320 - 20); },
       {"entry_clicked 1"}},
      {"row 6 of another kind",
       [](PanelTest& t) { return static_cast<PanelInput&>(t).row_at(6, 100); },
       {"entry_clicked 6"}},
      {"the summary", [](PanelTest& t) { return static_cast<PanelInput&>(t).centre("summary"); }, {}},
      {"the separator", [](PanelTest&) { return QPointF(100, 34.5); }, {}},
  };
  for (const auto& click_on : clicks) {
    calls.clear();
    const auto before = state();
    // Comparing state() alone would miss a property that changes and changes back during the
    // click; the signal count catches it.
    count_changes();
    click(click_on.where(*this));
    EXPECT_EQ(calls, click_on.calls) << click_on.what;
    EXPECT_EQ(state(), before) << click_on.what;
    EXPECT_EQ(changes(), 0) << click_on.what;
  }
}

TEST_F(PanelInput, ClicksOnTheReportAndNoticeBoxesDoNothing) {
  start(sample_rows());
  panel->set_report_heading("Not written");
  panel->set_report_lines({"Staging, line 2: not an address"});
  panel->set_report_kind(2);
  panel->set_pin_available(false);
  render();
  const auto before = state();
  count_changes();
  click(centre("heading"));
  click(centre("notice_slot"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state(), before);
  EXPECT_EQ(changes(), 0);
}

TEST_F(PanelInput, KeepOpenIgnoresClicksWhileUnavailable) {
  start(sample_rows());
  panel->set_pin_available(false);
  render();
  click(centre("pin_button"));
  EXPECT_TRUE(calls.empty());
  panel->set_pin_available(true);
  render();
  click(centre("pin_button"));
  // calls is not cleared between the two clicks, so this equality also shows that the first
  // recorded nothing.
  EXPECT_EQ(calls, std::vector<std::string>{"pin_clicked"});
  EXPECT_FALSE(window->property("pinned").toBool());
}

TEST_F(PanelInput, AMissingHandlerDoesNothingAndALaterOneReplacesTheEarlier) {
  start(sample_rows());
  panel->on_quit_chosen(nullptr);
  click(centre("quit_button"));
  EXPECT_TRUE(calls.empty());
  int second = 0;
  panel->on_settings_chosen([&second] { ++second; });
  click(centre("settings_button"));
  // The fixture's recorder stays silent, so the new handler has taken its place and is not called
  // beside it.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(second, 1);
}

TEST_F(PanelInput, ADragInTheHeaderGivesTheOffsetFromThePressPoint) {
  start(sample_rows());
  const auto before = state();
  count_changes();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
  QTest::mouseMove(window, QPoint(103, 8));
  QTest::mouseMove(window, QPoint(90, 30));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(90, 30));
  QTest::mouseMove(window, QPoint(120, 20));
  // Both offsets count from the press at (100, 10): the point (90, 30) gives -10 and 20, where
  // counting from the previous move would give -13 and 22. The move after the release adds no
  // call.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"dragged " + std::to_string(3.0f) + " " + std::to_string(-2.0f),
                                      "dragged " + std::to_string(-10.0f) + " " + std::to_string(20.0f)}));
  EXPECT_EQ(state(), before);
  EXPECT_EQ(changes(), 0);
}

TEST_F(PanelInput, APressOnTheSummaryDragsAndOneOnKeepOpenDoesNot) {
  start(sample_rows());
  const QPoint summary = centre("summary").toPoint();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, summary);
  QTest::mouseMove(window, summary + QPoint(5, 1));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, summary + QPoint(5, 1));
  EXPECT_EQ(calls, std::vector<std::string>{"dragged " + std::to_string(5.0f) + " " + std::to_string(1.0f)});

  calls.clear();
  const QPoint pin = centre("pin_button").toPoint();
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pin);
  QTest::mouseMove(window, pin + QPoint(-3, 2));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pin + QPoint(-3, 2));
  // rfind with position 0 matches only at the start, so it returns 0 just for calls beginning with
  // dragged; other calls are left open.
  for (const auto& call : calls) EXPECT_NE(call.rfind("dragged", 0), 0u) << call;
}

}  // namespace
}  // namespace hosts_ui_qt::testing
