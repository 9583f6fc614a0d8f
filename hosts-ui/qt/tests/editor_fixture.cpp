#include "editor_fixture.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt/quick_platform_window.hpp"

namespace hosts_ui_qt::testing {

std::vector<EditorSetRow> sample_sets() {
  return {
      {"0 of 2", "Staging", 1, false},
      {"2 of 4", "Local", 2, true},
      {"0 of 0", "", 3, false},
  };
}

std::vector<EditorEntryRow> sample_entries() {
  return {
      {"127.0.0.1 app.local.test", "", true},
      {"", "switched on with nothing in it — this writes a blank line", true},
      {"10.0.0.1", "the entry has no host name, so it maps nothing", false},
      {"10.0.0.9 api.local.test", "", false},
  };
}

::testing::AssertionResult alike(const QColor& drawn, const QColor& wanted) {
  const bool near = std::abs(drawn.red() - wanted.red()) <= 1 &&
                    std::abs(drawn.green() - wanted.green()) <= 1 &&
                    std::abs(drawn.blue() - wanted.blue()) <= 1;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "drawn " << drawn.name().toStdString() << ", wanted " << wanted.name().toStdString();
}

void EditorTest::SetUp() {
  auto made = hosts_ui_qt::make_editor();
  ASSERT_TRUE(made.has_value()) << made.error().text;
  editor = *made;
  auto* platform = dynamic_cast<QuickPlatformWindow*>(&editor->window());
  ASSERT_NE(platform, nullptr);
  window = platform->quick_window();
  ASSERT_NE(window, nullptr);
  auto note = [this](std::string text) { calls.push_back(std::move(text)); };
  editor->on_set_chosen([note](int id) { note("set_chosen " + std::to_string(id)); });
  editor->on_set_added([note] { note("set_added"); });
  editor->on_set_removed([note](int id) { note("set_removed " + std::to_string(id)); });
  editor->on_set_reordered(
      [note](int from, int to) { note("set_reordered " + std::to_string(from) + " " + std::to_string(to)); });
  editor->on_entry_reordered([note](int from, int to) {
    note("entry_reordered " + std::to_string(from) + " " + std::to_string(to));
  });
  editor->on_entry_moved_to_set([note](int entry, int id) {
    note("entry_moved_to_set " + std::to_string(entry) + " " + std::to_string(id));
  });
  editor->on_undo_removal([note] { note("undo_removal"); });
  editor->on_entry_added([note] { note("entry_added"); });
  editor->on_entry_toggled([note](int entry) { note("entry_toggled " + std::to_string(entry)); });
  editor->on_entry_removed([note](int entry) { note("entry_removed " + std::to_string(entry)); });
  editor->on_entry_edited(
      [note](int entry, std::string text) { note("entry_edited " + std::to_string(entry) + " " + text); });
  editor->on_name_edited([note](std::string text) { note("name_edited " + text); });
  editor->on_editing_finished([note] { note("editing_finished"); });
}

void EditorTest::TearDown() {
  editor.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EditorTest::start(std::vector<EditorSetRow> sets, std::vector<EditorEntryRow> entries, int chosen,
                       std::string chosen_name) {
  editor->set_sets(std::move(sets));
  editor->set_entries(std::move(entries));
  editor->set_conflicts({});
  editor->set_chosen(chosen);
  editor->set_chosen_name(std::move(chosen_name));
  editor->set_refusal("");
  editor->set_undo_note("");
  ASSERT_TRUE(editor->show().has_value());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // Keys reach a field only in the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  render();
}

QImage EditorTest::render() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return window->grabWindow();
}

void EditorTest::keep_pictures(const std::string& name) {
  const QString folder = qEnvironmentVariable("HOSTS_UI_QT_PICTURES");
  for (const bool dark : {false, true}) {
    editor->set_dark(dark);
    const QImage frame = render();
    if (folder.isEmpty()) continue;
    QDir().mkpath(folder);
    const QString path =
        folder + "/editor-" + QString::fromStdString(name) + (dark ? "-dark" : "-light") + ".png";
    EXPECT_TRUE(frame.save(path)) << path.toStdString();
  }
  editor->set_dark(false);
  render();
}

namespace {

void collect(QQuickItem* from, const char* name, std::vector<QQuickItem*>& found) {
  if (from == nullptr || !from->isVisible()) return;
  if (from->objectName() == QLatin1String(name)) found.push_back(from);
  for (QQuickItem* child : from->childItems()) collect(child, name, found);
}

}  // namespace

std::vector<QQuickItem*> EditorTest::items(const char* name) const {
  std::vector<QQuickItem*> found;
  collect(window->contentItem(), name, found);
  return found;
}

QQuickItem* EditorTest::item(const char* name) const {
  const auto found = items(name);
  EXPECT_EQ(found.size(), 1u) << name;
  return found.empty() ? nullptr : found.front();
}

QQuickItem* EditorTest::within(QQuickItem* from, const char* name) const {
  std::vector<QQuickItem*> found;
  collect(from, name, found);
  EXPECT_FALSE(found.empty()) << name;
  return found.empty() ? nullptr : found.front();
}

QRectF EditorTest::rect_of(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QColor EditorTest::pixel(const QImage& frame, QPointF at) {
  const double scale = frame.devicePixelRatio();
  return frame.pixelColor(QPoint(static_cast<int>(at.x() * scale), static_cast<int>(at.y() * scale)));
}

void EditorTest::click(QPointF at, Qt::MouseButton button) {
  QTest::mouseClick(window, button, Qt::NoModifier, at.toPoint());
  render();
}

void EditorTest::press(QPointF at) {
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

void EditorTest::move(QPointF to) {
  QTest::mouseMove(window, to.toPoint());
}

void EditorTest::release(QPointF at) {
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  render();
}

void EditorTest::call(const char* function, QVariant a, QVariant b, QVariant c, QVariant d) {
  QVariant result;
  bool done = false;
  if (!d.isNull()) {
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                     Q_ARG(QVariant, b), Q_ARG(QVariant, c), Q_ARG(QVariant, d));
  } else if (!b.isNull()) {
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                     Q_ARG(QVariant, b));
  } else {
    done = QMetaObject::invokeMethod(window, function, Q_RETURN_ARG(QVariant, result));
  }
  EXPECT_TRUE(done) << function;
}

QVariant EditorTest::read(const char* property) const {
  return window->property(property);
}

}  // namespace hosts_ui_qt::testing
