/*
 * Gives the panel tests a real panel in a window and records what it reports. Callbacks append a
 * line to `calls`, so a test can compare what was reported and in which order. SetUp makes the
 * panel, start fills and shows it, and the remaining methods read it back: its rows, a snapshot of
 * its properties, and the number of change signals since count_changes.
 */
#include "panel_fixture.hpp"

#include <QMetaProperty>
#include <QTest>
#include <algorithm>
#include <cstdint>

#include "hosts_ui_qt/panel.hpp"

namespace hosts_ui_qt::testing {

void PanelTest::SetUp() {
  // A fatal failure in hold ends SetUp here, before the panel is used.
  ASSERT_NO_FATAL_FAILURE(hold(hosts_ui_qt::make_panel(), panel));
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

// The spies go first, while the objects they watch still exist.
void PanelTest::TearDown() {
  spies_.clear();
  panel.reset();
  WindowTest::TearDown();
}

void PanelTest::start(std::vector<PanelRow> rows, std::string summary) {
  // Taken before the rows are moved away. Six rows give a minimum of 262; fifteen would give 532
  // and are held at 520.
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

std::vector<QQuickItem*> PanelTest::rows_in_view() const {
  std::vector<QQuickItem*> rows;
  QQuickItem* list = item("list");
  if (list == nullptr) return rows;
  auto* content = list->property("contentItem").value<QQuickItem*>();
  // The list's content item can hold children that are not rows; a `kind` property marks those
  // that are. Child order need not be row order, hence the sort by index.
  for (QQuickItem* child : content->childItems()) {
    if (child->isVisible() && child->property("kind").isValid()) rows.push_back(child);
  }
  std::ranges::sort(rows, {}, [](QQuickItem* row) { return row->property("index").toInt(); });
  return rows;
}

std::map<std::string, std::string> PanelTest::state() const {
  std::map<std::string, std::string> seen;
  for (const char* name : panel_properties) {
    const QVariant value = window->property(name);
    const auto* object = value.value<QObject*>();
    // An object is recorded by its address, so replacing it shows but a change inside it does not.
    // Other values are written both as a list and as a string: the list a, b becomes "a|b/".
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
    // Leaves the lambda, not the method, so the remaining properties are still watched.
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

}  // namespace hosts_ui_qt::testing
