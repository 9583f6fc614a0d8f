#include "panel_fixture.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QMetaProperty>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

#include "hosts_ui/ink.hpp"
#include "hosts_ui_qt/panel.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"

namespace hosts_ui_qt::testing {

std::vector<PanelRow> sample_rows() {
  return {
      {"Staging", "0 of 2", 0, false},
      {"127.0.0.1 api.staging.test", "", 1, false},
      {"10.0.0.8 db.staging.test", "", 1, false},
      {"Local", "1 of 2", 0, true},
      {"127.0.0.1 app.local.test", "", 1, true},
      {"::1 app.local.test", "", 1, false},
  };
}

QColor over(const QColor& top, const QColor& beneath) {
  const double a = top.alphaF();
  auto mix = [a](int t, int b) { return static_cast<int>(std::lround(t * a + b * (1 - a))); };
  return QColor(mix(top.red(), beneath.red()), mix(top.green(), beneath.green()),
                mix(top.blue(), beneath.blue()));
}

QColor faded(const QColor& colour, double opacity) {
  QColor result = colour;
  result.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
  return result;
}

QColor ink(std::string_view name, bool dark) {
  const auto value = hosts_ui::ink::colour(name, dark);
  if (!value) ADD_FAILURE() << "no colour " << name;
  const auto c = value.value_or(hosts_ui::ink::Colour{});
  return QColor(c.red, c.green, c.blue, c.alpha);
}

::testing::AssertionResult near(const QColor& seen, const QColor& wanted, int tolerance) {
  const bool close = std::abs(seen.red() - wanted.red()) <= tolerance &&
                     std::abs(seen.green() - wanted.green()) <= tolerance &&
                     std::abs(seen.blue() - wanted.blue()) <= tolerance;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "saw " << seen.name().toStdString() << ", wanted " << wanted.name().toStdString();
}

void PanelTest::SetUp() {
  auto made = hosts_ui_qt::make_panel();
  ASSERT_TRUE(made.has_value()) << made.error().text;
  panel = *made;
  auto* platform = dynamic_cast<QuickPlatformWindow*>(&panel->window());
  ASSERT_NE(platform, nullptr);
  window = platform->quick_window();
  ASSERT_NE(window, nullptr);
  panel->on_dragged([this](float dx, float dy) {
    calls.push_back("dragged " + std::to_string(dx) + " " + std::to_string(dy));
  });
  panel->on_pin_clicked([this] { calls.push_back("pin_clicked"); });
  panel->on_set_clicked([this](int row) { calls.push_back("set_clicked " + std::to_string(row)); });
  panel->on_entry_clicked([this](int row) { calls.push_back("entry_clicked " + std::to_string(row)); });
  panel->on_editor_chosen([this] { calls.push_back("editor_chosen"); });
  panel->on_settings_chosen([this] { calls.push_back("settings_chosen"); });
  panel->on_quit_chosen([this] { calls.push_back("quit_chosen"); });
}

void PanelTest::TearDown() {
  spies_.clear();
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PanelTest::start(std::vector<PanelRow> rows, std::string summary) {
  const auto count = rows.size();
  panel->set_rows(std::move(rows));
  panel->set_summary(std::move(summary));
  panel->set_window_min_height(std::min(30.0f * static_cast<float>(count) + 12 + 70, 520.0f));
  panel->set_report_kind(-1);
  panel->set_window_width(320);
  panel->set_pinned(false);
  panel->set_pin_available(true);
  panel->set_notice("");
  ASSERT_TRUE(panel->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  render();
}

QImage PanelTest::render() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return window->grabWindow();
}

void PanelTest::keep_picture(const QImage& image, const std::string& name) {
  const QString folder = qEnvironmentVariable("HOSTS_UI_QT_PICTURES");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  const QString path = folder + "/" + QString::fromStdString(name) + ".png";
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

namespace {

void collect(QQuickItem* from, const char* name, std::vector<QQuickItem*>& found) {
  if (!from->isVisible()) return;
  if (from->objectName() == QLatin1String(name)) found.push_back(from);
  for (QQuickItem* child : from->childItems()) collect(child, name, found);
}

}  // namespace

std::vector<QQuickItem*> PanelTest::items(const char* name) const {
  std::vector<QQuickItem*> found;
  collect(window->contentItem(), name, found);
  return found;
}

QQuickItem* PanelTest::item(const char* name) const {
  const auto found = items(name);
  EXPECT_EQ(found.size(), 1u) << name;
  return found.empty() ? nullptr : found.front();
}

std::vector<QQuickItem*> PanelTest::rows_in_view() const {
  std::vector<QQuickItem*> rows;
  QQuickItem* list = item("list");
  if (list == nullptr) return rows;
  auto* content = list->property("contentItem").value<QQuickItem*>();
  for (QQuickItem* child : content->childItems()) {
    if (child->isVisible() && child->property("kind").isValid()) rows.push_back(child);
  }
  std::ranges::sort(rows, {}, [](QQuickItem* row) { return row->property("index").toInt(); });
  return rows;
}

QRectF PanelTest::rect_of(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

std::map<std::string, std::string> PanelTest::state() const {
  std::map<std::string, std::string> seen;
  for (const char* name : panel_properties) {
    const QVariant value = window->property(name);
    const auto* object = value.value<QObject*>();
    seen[name] = object != nullptr
                     ? std::to_string(reinterpret_cast<std::uintptr_t>(object))
                     : value.toStringList().join("|").toStdString() + "/" + value.toString().toStdString();
  }
  seen["dark"] = window->property("ink").value<QObject*>()->property("dark").toString().toStdString();
  return seen;
}

void PanelTest::count_changes() {
  spies_.clear();
  auto watch = [this](QObject* object, const char* name) {
    const QMetaObject* meta = object->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty(name));
    ASSERT_TRUE(property.hasNotifySignal()) << name;
    spies_.push_back(std::make_unique<QSignalSpy>(object, property.notifySignal()));
  };
  for (const char* name : panel_properties) watch(window, name);
  watch(window->property("ink").value<QObject*>(), "dark");
}

int PanelTest::changes() const {
  int total = 0;
  for (const auto& spy : spies_) total += static_cast<int>(spy->count());
  return total;
}

QColor PanelTest::pixel(const QImage& image, double x, double y) {
  return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

void PanelTest::click(QPointF at) {
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  render();
}

}  // namespace hosts_ui_qt::testing
