// The port as the shell meets it: a panel just made, the window helpers
// writing into the real markup, each panel's own palette, and the platform
// window behind it.
#include <QQmlEngine>
#include <QTest>
#include <thread>

#include "hosts_ui/panel.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui/report.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"
#include "hosts_ui_qt/toolkit.hpp"
#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

using hosts_core::block::BlockLine;
using hosts_core::block::BlockSet;

// start() is not called, so these are the values the panel has before the shell writes any
// property.
TEST_F(PanelTest, APanelJustMadeShowsNothingAndCanBePinned) {
  ASSERT_TRUE(panel->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  render();
  EXPECT_EQ(window->title(), "tarnwick");
  EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window->minimumSize(), QSize(0, 0));
  EXPECT_EQ(window->maximumSize(), QSize(100000, 100000));
  EXPECT_TRUE(rows_in_view().empty());
  EXPECT_EQ(item("summary")->property("text").toString(), "");
  EXPECT_TRUE(items("report_slot").empty());
  EXPECT_TRUE(items("notice_slot").empty());
  EXPECT_TRUE(item("pin_area")->property("enabled").toBool());
  EXPECT_EQ(item("pin_button")->property("color").value<QColor>(), ink("fill_light", false));
  EXPECT_EQ(panel->get_window_min_height(), 0);
}

TEST_F(PanelTest, TheHelpersFillTheMarkupFromTheViewModel) {
  const std::vector<BlockSet> sets{
      {"Staging",
       {BlockLine::enabled("127.0.0.1 api.staging.test"), BlockLine::disabled("   "),
        BlockLine::disabled("10.0.0.8 db.staging.test")}},
      {"<b>Local</b>", {BlockLine::disabled("::1 app.local.test")}},
  };
  // The blank line yields no row: the rows are Staging, its two addresses, Local and its address.
  // That is why Local is rows[3] below and the height comes to 150 + 82 + 26 = 258.
  const auto model = hosts_ui::panel::Panel::of(sets);
  auto made = hosts_ui::window::quick_access(hosts_ui_qt::make_panel, model, {.notice = "Read-only here"});
  ASSERT_TRUE(made.has_value()) << made.error().text;
  panel = *made;
  // window must be repointed along with panel, because the checks below read the markup through
  // it. The cast to a reference throws if the panel's window is of another type.
  window = dynamic_cast<QuickPlatformWindow&>(panel->window()).quick_window();
  ASSERT_TRUE(panel->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  render();

  const auto rows = rows_in_view();
  ASSERT_EQ(rows.size(), model.rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->property("text").toString().toStdString(), model.rows[i].text) << i;
    EXPECT_EQ(rows[i]->property("kind").toInt(), model.rows[i].kind) << i;
  }
  EXPECT_EQ(window->height(), 30 * model.rows.size() + 82 + 26) << "with the notice box";
  EXPECT_EQ(window->width(), 320);
  EXPECT_EQ(item("summary")->property("text").toString().toStdString(), model.summary);
  // Each shown text begins with the left-to-right mark.
  EXPECT_EQ(item("notice_text")->property("text").toString(), QString::fromUtf8("\u200eRead-only here"));
  // A set name that looks like markup is shown as it is written.
  QQuickItem* local = rows[3];
  EXPECT_EQ(local->property("text").toString(), "<b>Local</b>");

  hosts_ui::report::Report refused{.heading = "Not written",
                                   .complaints = {{"Staging", "not an address", 0, 3}},
                                   .kind = hosts_ui::report::ReportKind::Refused};
  hosts_ui::window::show_report(*panel, refused);
  render();
  ASSERT_EQ(items("report_line").size(), 1u);
  EXPECT_EQ(items("report_line")[0]->property("text").toString().toStdString(),
            "\u200e" + hosts_ui::report::written(refused.complaints[0]));
  hosts_ui::window::show_report(*panel, std::nullopt);
  render();
  EXPECT_TRUE(items("report_slot").empty());
  // Clearing the report removes its box but leaves the last heading in the property, so a heading
  // that is set does not mean that a report is shown.
  EXPECT_EQ(window->property("report_heading").toString(), "Not written");
}

TEST_F(PanelTest, EveryTextShowingDataIsPlainText) {
  start({{"<i>set</i>", "<b>1</b> of 2", 0, true}, {"<img src=x>", "", 1, true}});
  panel->set_summary("<u>2</u> sets");
  panel->set_report_heading("<h1>Big</h1>");
  panel->set_report_lines({"<a href='x'>link</a>"});
  panel->set_report_kind(2);
  panel->set_notice("<s>cut</s>");
  panel->set_pin_available(false);
  // The report, the notice and the unavailable pin are set together so that the texts they bring
  // up are reached by the one walk below.
  render();
  int texts = 0;
  std::vector<QQuickItem*> todo{window->contentItem()};
  while (!todo.empty()) {
    QQuickItem* next = todo.back();
    todo.pop_back();
    for (QQuickItem* child : next->childItems()) todo.push_back(child);
    // The children are queued before this skip, so texts nested inside items of other types are
    // still reached.
    if (!next->isVisible() || !next->inherits("QQuickText")) continue;
    ++texts;
    // 0 is Text.PlainText. The default of a QML Text, AutoText, would decide from the string
    // itself whether to treat it as markup.
    EXPECT_EQ(next->property("textFormat").toInt(), 0) << next->property("text").toString().toStdString();
  }
  // Without a least count the test would pass even if the walk found no text at all.
  EXPECT_GE(texts, 12);
}

TEST_F(PanelTest, EachPanelHasItsOwnPalette) {
  auto other = hosts_ui_qt::make_panel();
  ASSERT_TRUE(other.has_value());
  QQuickWindow* other_window = dynamic_cast<QuickPlatformWindow&>((*other)->window()).quick_window();
  hosts_ui::window::dress_panel(*panel, true);
  EXPECT_EQ(window->color(), ink("window_background", true));
  // Both windows come from the same port, so a palette shared between them would turn this one
  // dark too.
  EXPECT_EQ(other_window->color(), ink("window_background", false));
}

TEST_F(PanelTest, ThePlatformWindowWaitsForTheNativeWindowThenSizesAndPlacesIt) {
  auto& platform = panel->window();
  EXPECT_FALSE(platform.native_handle().has_value());
  panel->set_window_width(320);
  panel->set_window_min_height(112);
  platform.set_size(500, 500);  // nothing yet: there is no native window
  // The size comes from the two properties written above; the 500 by 500 asked for before the
  // window was shown is not applied.
  EXPECT_EQ(window->size(), QSize(320, 112));

  ASSERT_TRUE(panel->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(platform.native_handle().has_value());
  const double scale = platform.scale_factor();
  EXPECT_EQ(scale, window->devicePixelRatio());
  platform.set_size(400, 300);
  platform.set_position(40, 60);
  // Lets the new geometry be delivered before it is read back.
  QCoreApplication::processEvents();
  // set_size and set_position take logical units, while size and position report physical pixels:
  // at a scale of 2, 400 by 300 reads back as 800 by 600. The casts cut off any fraction.
  EXPECT_EQ(platform.size(),
            (hosts_ui::window::PhysicalSize{static_cast<int>(400 * scale), static_cast<int>(300 * scale)}));
  EXPECT_EQ(platform.position(),
            (hosts_ui::window::PhysicalPoint{static_cast<int>(40 * scale), static_cast<int>(60 * scale)}));

  ASSERT_TRUE(panel->hide().has_value());
  EXPECT_FALSE(window->isVisible());
}

TEST(Toolkit, SaysWhyAWindowCannotBeMade) {
  // A default-constructed expected holds a value, so the check for an error below also shows that
  // the thread has assigned its result. join() comes before that read, so the two threads do not
  // touch it at once.
  std::expected<std::shared_ptr<hosts_ui::window::PanelWindow>, hosts_ui::window::PlatformError> elsewhere;
  std::thread([&elsewhere] { elsewhere = hosts_ui_qt::make_panel(); }).join();
  ASSERT_FALSE(elsewhere.has_value());
  EXPECT_EQ(elsewhere.error().text, "windows are made only on the toolkit's thread");

  auto engine = hosts_ui_qt::shared_engine();
  ASSERT_TRUE(engine.has_value());
  // Two different failures follow: a file that cannot be loaded is named in the error, while
  // SoftShadow.qml is refused because it is not a window.
  const auto missing = hosts_ui_qt::load_window(**engine, QUrl("qrc:/panel/Missing.qml"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().text.find("Missing.qml"), std::string::npos) << missing.error().text;
  const auto not_a_window = hosts_ui_qt::load_window(**engine, QUrl("qrc:/panel/SoftShadow.qml"));
  ASSERT_FALSE(not_a_window.has_value());
  EXPECT_NE(not_a_window.error().text.find("is not a window"), std::string::npos)
      << not_a_window.error().text;
}

}  // namespace
}  // namespace hosts_ui_qt::testing
