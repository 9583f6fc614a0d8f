// A row whose state changes keeps its element and animates its switch: the
// knob with the ease-out curve, the track's colour linearly, both in 120 ms;
// any other change of a list of the same length shows in the rows kept.
#include <QEasingCurve>
#include <QQmlContext>
#include <QTest>

#include "panel_fixture.hpp"

namespace hosts_ui_qt::testing {
namespace {

// An animation of the switch's markup, by its id there.
QObject* animation_in(QObject* element, const char* id) {
  QQmlContext* context = qmlContext(element);
  QObject* found = context != nullptr ? context->objectForName(id) : nullptr;
  if (found == nullptr) {
    ADD_FAILURE() << "no " << id;
    return element;
  }
  return found;
}

QQuickItem* named_in(QQuickItem* root, const char* name) {
  for (auto* child : root->findChildren<QQuickItem*>()) {
    if (child->objectName() == QLatin1String(name)) return child;
  }
  ADD_FAILURE() << "no " << name;
  return root;
}

TEST_F(PanelTest, ASwitchTurnedOnAnimatesInPlace) {
  auto rows = sample_rows();
  start(rows);
  QQuickItem* row = rows_in_view()[1];
  QQuickItem* knob = named_in(row, "knob");
  QQuickItem* track = named_in(row, "track");
  ASSERT_EQ(knob->x(), 2);

  QObject* slide = animation_in(knob, "knob_slide");
  const auto easing = slide->property("easing").value<QEasingCurve>();
  EXPECT_EQ(easing.type(), QEasingCurve::BezierSpline);
  EXPECT_EQ(easing.toCubicSpline(), (QList<QPointF>{{0, 0}, {0.58, 1}, {1, 1}}));
  EXPECT_EQ(slide->property("duration").toInt(), 120);
  QObject* fade = animation_in(track, "track_fade");
  EXPECT_EQ(fade->property("easing").value<QEasingCurve>().type(), QEasingCurve::Linear);
  EXPECT_EQ(fade->property("duration").toInt(), 120);

  rows[1].on = true;
  panel->set_rows(rows);
  // The same element, now moving from where it was.
  EXPECT_EQ(rows_in_view()[1], row);
  EXPECT_TRUE(slide->property("running").toBool());
  EXPECT_TRUE(fade->property("running").toBool());
  EXPECT_EQ(knob->x(), 2);
  QTest::qWait(300);
  render();
  EXPECT_EQ(knob->x(), 16);
  EXPECT_EQ(track->property("color").value<QColor>(), ink("success", false));
  EXPECT_EQ(named_in(row, "knob_shadow")->x(), 16);
}

TEST_F(PanelTest, AListOfTheSameLengthShowsEveryChangeInTheRowsKept) {
  auto rows = sample_rows();
  start(rows);
  const auto kept = rows_in_view();
  rows.front().text = "Staging again";
  rows[3].detail = "2 of 2";
  rows.back() = {"::2 app.local.test", "", 1, true};
  panel->set_rows(rows);
  render();
  const auto shown = rows_in_view();
  EXPECT_EQ(shown, kept);
  ASSERT_EQ(shown.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(shown[i]->property("text").toString().toStdString(), rows[i].text) << i;
    EXPECT_EQ(shown[i]->property("detail").toString().toStdString(), rows[i].detail) << i;
    EXPECT_EQ(shown[i]->property("on").toBool(), rows[i].on) << i;
  }
}

TEST_F(PanelTest, AListOfAnotherLengthReplacesTheRows) {
  auto rows = sample_rows();
  start(rows);
  rows.erase(rows.begin() + 1);
  panel->set_rows(rows);
  render();
  const auto shown = rows_in_view();
  ASSERT_EQ(shown.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(shown[i]->property("text").toString().toStdString(), rows[i].text) << i;
  }
  EXPECT_EQ(item("list")->property("contentHeight").toDouble(), 30 * 5 + 12);
}

}  // namespace
}  // namespace hosts_ui_qt::testing
