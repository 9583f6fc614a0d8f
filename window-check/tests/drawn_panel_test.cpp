// The panel as its markup draws it and as its screenshot check samples it,
// both laid out by one geometry table: a length changed in the table moves
// the drawn rows and the check's sample points together, and the check
// passes on the new picture only when it reads the same lengths.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/geometry.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt_testing/sample_rows.hpp"
#include "hosts_ui_qt_testing/window_test.hpp"
#include "window_check/checks.hpp"

namespace window_check {
namespace {

using hosts_ui::geometry::Panel;
using hosts_ui::window::PanelRow;

const std::vector<PanelRow> kRows = hosts_ui_qt::testing::sample_rows();
const std::vector<Row> kLooks{Row::SetOff, Row::LineOff, Row::LineOff, Row::SetOn, Row::LineOn, Row::LineOff};

// What one drawing shows: the picture, and where the markup put each row's
// switch or the cell of its dot (in window coordinates), top to bottom.
struct Drawn {
  QImage picture;
  std::vector<QRectF> marks;
};

class DrawnPanel : public hosts_ui_qt::testing::WindowTest {
 protected:
  // The panel laid out by these lengths, filled as the shell fills it.
  Drawn draw(const Panel& lengths, const std::string& name) {
    std::shared_ptr<hosts_ui::window::PanelWindow> panel;
    hold(hosts_ui_qt::make_panel_laid_out(lengths), panel);
    if (!panel) return {};
    panel->set_rows(kRows);
    panel->set_summary("2 sets, 1 in force");
    panel->set_window_min_height(hosts_ui::window::panel_min_height(kRows.size(), lengths));
    panel->set_report_kind(-1);
    panel->set_window_width(lengths.width);
    panel->set_pin_available(true);
    EXPECT_TRUE(panel->show().has_value());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    Drawn drawn{render(), {}};
    keep_picture(drawn.picture, "panel-laid-out-" + name);
    for (const char* mark : {"switch", "dot_cell"}) {
      for (const QQuickItem* item : items(mark)) drawn.marks.push_back(rect_of(item));
    }
    std::ranges::sort(drawn.marks, {}, [](const QRectF& mark) { return mark.top(); });
    panel.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return drawn;
  }

  static Rect whole(const QImage& picture) { return {0, 0, picture.width(), picture.height()}; }
};

TEST_F(DrawnPanel, ALengthChangedInTheTableMovesTheRowsAndTheSamplePointsAlike) {
  struct Change {
    const char* name;
    std::function<void(Panel&)> apply;
  };
  const std::vector<Change> changes{
      {"taller-bars", [](Panel& lengths) { lengths.bar += 10; }},
      {"taller-rows", [](Panel& lengths) { lengths.row += 8; }},
      {"more-padding-above-the-list", [](Panel& lengths) { lengths.list_top += 6; }},
      {"more-padding-right-of-the-rows", [](Panel& lengths) { lengths.row_right += 20; }},
  };
  const Panel table = hosts_ui::geometry::table.panel;
  const Drawn before = draw(table, "as-the-table-says");
  const PanelSeen seen_before = check_panel(before.picture, whole(before.picture), false, kLooks, false, table);
  ASSERT_TRUE(seen_before.faults.empty()) << seen_before.faults.front();
  ASSERT_EQ(before.marks.size(), kRows.size());

  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Panel changed = table;
    change.apply(changed);
    const Drawn after = draw(changed, change.name);
    ASSERT_EQ(after.marks.size(), kRows.size());

    // The check reads the changed lengths and finds every row where the
    // markup drew it.
    const PanelSeen seen = check_panel(after.picture, whole(after.picture), false, kLooks, false, changed);
    EXPECT_TRUE(seen.faults.empty()) << seen.faults.front();
    ASSERT_EQ(seen.row_middles.size(), kRows.size());
    bool moved = false;
    for (std::size_t row = 0; row < kRows.size(); ++row) {
      const QRectF& mark = after.marks[row];
      ASSERT_TRUE(seen.row_middles[row].has_value()) << "row " << row;
      EXPECT_EQ(*seen.row_middles[row], mark.center().y()) << "row " << row;
      EXPECT_EQ(mark.right(), after.picture.width() - changed.row_right) << "row " << row;
      const double down = *seen.row_middles[row] - *seen_before.row_middles[row];
      EXPECT_EQ(down, mark.center().y() - before.marks[row].center().y()) << "row " << row;
      moved = moved || down != 0 || mark.right() != before.marks[row].right();
    }
    EXPECT_TRUE(moved) << "the change moved nothing";

    // Sampled where the table's own lengths put things, the new picture is
    // wrong somewhere.
    const PanelSeen unchanged = check_panel(after.picture, whole(after.picture), false, kLooks, false, table);
    EXPECT_FALSE(unchanged.faults.empty());
  }
}

}  // namespace
}  // namespace window_check
