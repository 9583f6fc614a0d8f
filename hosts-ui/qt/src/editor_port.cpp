#include "editor_port.hpp"

#include "relay.hpp"

#include <QCloseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <algorithm>
#include <string>

#include "editor_rows.hpp"
#include "hosts_base/stop.hpp"
#include "hosts_ui_qt/editor.hpp"
#include "hosts_ui_qt/geometry.hpp"
#include "hosts_ui_qt/toolkit.hpp"

namespace hosts_ui_qt {

using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;
using hosts_ui::window::PlatformError;

namespace {

void gather_entry_rows(QQuickItem* from, std::vector<std::pair<int, double>>& rows) {
  if (from == nullptr) return;
  if (from->objectName() == QLatin1String("entry_row")) {
    rows.emplace_back(from->property("index").toInt(), from->height());
    return;
  }
  for (QQuickItem* child : from->childItems()) gather_entry_rows(child, rows);
}

// The line rows' pitches as laid out, when a note makes one of them taller
// than the rest; empty while they all stand one pitch apart.
std::vector<double> entry_pitches(QQuickItem* content, std::size_t count) {
  std::vector<std::pair<int, double>> rows;
  gather_entry_rows(content, rows);
  std::vector<double> pitches(count, hosts_ui::window::entry_row_pitch);
  const double gap = hosts_ui::geometry::table.editor.entry_row_gap;
  bool even = true;
  for (const auto& [index, height] : rows) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) continue;
    pitches[static_cast<std::size_t>(index)] = height + gap;
    even = even && height + gap == hosts_ui::window::entry_row_pitch;
  }
  return even ? std::vector<double>{} : pitches;
}

// Each place of the list holds the set it held.
bool same_places(const std::vector<EditorSetRow>& before, const std::vector<EditorSetRow>& now) {
  return std::equal(before.begin(), before.end(), now.begin(), now.end(),
                    [](const EditorSetRow& a, const EditorSetRow& b) { return a.id == b.id; });
}

}  // namespace

void EditorRelay::set_chosen(int set_id) {
  call_handler(callbacks.set_chosen, set_id);
}
void EditorRelay::set_added() {
  call_handler(callbacks.set_added);
}
void EditorRelay::set_removed(int set_id) {
  call_handler(callbacks.set_removed, set_id);
}
void EditorRelay::set_reordered(int from, int to) {
  call_handler(callbacks.set_reordered, from, to);
}
void EditorRelay::entry_reordered(int from, int to) {
  call_handler(callbacks.entry_reordered, from, to);
}
void EditorRelay::entry_moved_to_set(int entry, int set_id) {
  call_handler(callbacks.entry_moved_to_set, entry, set_id);
}
void EditorRelay::undo_removal() {
  call_handler(callbacks.undo_removal);
}
void EditorRelay::entry_added() {
  call_handler(callbacks.entry_added);
}
void EditorRelay::entry_toggled(int entry) {
  call_handler(callbacks.entry_toggled, entry);
}
void EditorRelay::entry_removed(int entry) {
  call_handler(callbacks.entry_removed, entry);
}
void EditorRelay::entry_edited(int entry, const QString& text) {
  if (editor_.entries_model_) editor_.entries_model_->typed(entry, text);
  if (entry >= 0 && static_cast<std::size_t>(entry) < editor_.entries_.size())
    editor_.entries_[static_cast<std::size_t>(entry)].text = text.toStdString();
  call_handler(callbacks.entry_edited, entry, text.toStdString());
}
void EditorRelay::name_edited(const QString& text) {
  call_handler(callbacks.name_edited, text.toStdString());
}

// The refill that follows keeps every row whose line is unchanged, the one
// whose field has just taken the focus included, so it runs at once.
void EditorRelay::editing_finished() {
  call_handler(callbacks.editing_finished);
}

void EditorRelay::drag_begun(int index, bool is_set, double x, double y) {
  hosts_ui::window::begin_drag(editor_.drag_, index, is_set, x, y, editor_.sets_, editor_.entries_);
  editor_.entry_pitches_ =
      is_set || !editor_.quick_window() ? std::vector<double>{}
                               : entry_pitches(editor_.quick_window()->contentItem(), editor_.entries_.size());
  editor_.show_drag();
}

void EditorRelay::drag_went(double x, double y) {
  if (!editor_.drag_.dragging) return;
  const hosts_ui::window::SetListPlace place{editor_.quick_window()->property("sets_top").toDouble(),
                                             editor_.quick_window()->property("sets_scroll").toDouble()};
  hosts_ui::window::update_drag(editor_.drag_, x, y, editor_.sets_.size(), editor_.entries_.size(), place,
                                editor_.entry_pitches_);
  editor_.show_drag();
}

// The callback runs while the drag still reads as it did; the reset after
// it hides the ghost and the marks.
void EditorRelay::drag_stopped() {
  const auto drop = hosts_ui::window::drop_of(editor_.drag_, editor_.sets_);
  if (drop) {
    std::visit(
        [this](const auto& made) {
          using Made = std::decay_t<decltype(made)>;
          if constexpr (std::is_same_v<Made, hosts_ui::window::SetReordered>) {
            call_handler(callbacks.set_reordered, made.from, made.to);
          } else if constexpr (std::is_same_v<Made, hosts_ui::window::EntryReordered>) {
            call_handler(callbacks.entry_reordered, made.from, made.to);
          } else {
            call_handler(callbacks.entry_moved_to_set, made.entry, made.set_id);
          }
        },
        *drop);
  }
  hosts_ui::window::reset_drag(editor_.drag_);
  editor_.show_drag();
}

std::expected<std::shared_ptr<QuickEditor>, PlatformError> QuickEditor::make() {
  auto root = load("qrc:/editor/EditorWindow.qml", markup_geometry(hosts_ui::geometry::table.editor));
  if (!root) return std::unexpected(root.error());
  std::shared_ptr<QuickEditor> editor(new QuickEditor(*root));
  auto relayed = editor->relay(
      editor->relay_, {"set_chosen", "set_added", "set_removed", "set_reordered", "entry_reordered",
                       "entry_moved_to_set", "undo_removal", "entry_added", "entry_toggled", "entry_removed",
                       "entry_edited", "name_edited", "editing_finished", "drag_begun", "drag_went",
                       "drag_stopped"});
  if (!relayed) return std::unexpected(relayed.error());
  // The native window exists from the start, so that a size given before
  // the first show is kept.
  (*root)->create();
  return editor;
}

QuickEditor::QuickEditor(QQuickWindow* root) : WindowPort(root, "the editor"), relay_(*this) {}

QuickEditor::~QuickEditor() = default;

void QuickEditor::show_drag() {
  write("dragging", drag_.dragging);
  write("dragging_set", drag_.dragging_set);
  write("drag_from", drag_.drag_from);
  write("drag_to", drag_.drag_to);
  write("drop_on_set", drag_.drop_on_set);
  write("ghost_label", QString::fromStdString(drag_.ghost_label));
  write("ghost_x", drag_.ghost_x);
  write("ghost_y", drag_.ghost_y);
  write("press_y", drag_.press_y);
}

// The set rows follow the new list in place, so a keystroke that changes
// one summary or one name touches that row alone. A drag keeps going while
// every row still holds the set it held, since its grip and its marks are
// still the ones on screen; rows that come or go, or a place that now holds
// another set, end it without a drop rather than leave the ghost over rows
// it no longer matches.
void QuickEditor::set_sets(std::vector<EditorSetRow> rows) {
  if (drag_.dragging && !same_places(sets_, rows)) {
    hosts_ui::window::reset_drag(drag_);
    show_drag();
  }
  if (sets_model_) {
    sets_model_->follow(rows);
  } else {
    sets_model_ = new EditorRows(rows, quick_window());
    write("sets", QVariant::fromValue<QObject*>(sets_model_.data()));
  }
  sets_ = std::move(rows);
}

// The line rows follow the new list in place like the set rows, so the
// field the person is in keeps its focus, cursor and selection, even in the
// middle of a press-drag selection. A drag keeps going while the list keeps
// its length; rows that come or go end it without a drop. The lines of
// another set are rows of their own: a field of the set left keeps nothing,
// its focus included, whatever lines the two sets share. The set rows come
// first in every fill, so they tell whose lines these are.
void QuickEditor::set_entries(std::vector<EditorEntryRow> rows) {
  if (drag_.dragging && rows.size() != entries_.size()) {
    hosts_ui::window::reset_drag(drag_);
    show_drag();
  }
  const auto chosen = std::find_if(sets_.begin(), sets_.end(), [](const EditorSetRow& row) { return row.chosen; });
  const int set = chosen == sets_.end() ? hosts_ui::window::no_set_id : chosen->id;
  if (entries_model_ && set != entries_of_) {
    entries_model_->replace(rows);
  } else if (entries_model_) {
    entries_model_->follow(rows);
  } else {
    entries_model_ = new EditorRows(rows, quick_window());
    write("entries", QVariant::fromValue<QObject*>(entries_model_.data()));
  }
  entries_ = std::move(rows);
  entries_of_ = set;
}

// Sentences equal to the ones shown are not written again: the box would
// lay out every one of them anew at each keystroke.
void QuickEditor::set_conflicts(std::vector<std::string> sentences) {
  if (conflicts_ && *conflicts_ == sentences) return;
  write("conflicts", qt_strings(sentences));
  conflicts_ = std::move(sentences);
}
void QuickEditor::set_chosen(int id) {
  write("chosen", id);
}

void QuickEditor::set_chosen_name(std::string name) {
  const QString text = QString::fromStdString(name);
  write("chosen_name", text);
  // The property does not change when the name is the one sent before, but
  // the person may have typed since: the field is given it again.
  QMetaObject::invokeMethod(quick_window(), "chosen_name_sent", Q_ARG(QString, text));
}

void QuickEditor::set_refusal(std::string refusal) {
  write("refusal", QString::fromStdString(refusal));
}
void QuickEditor::set_undo_note(std::string note) {
  write("undo_note", QString::fromStdString(note));
}
void QuickEditor::set_news(std::string news) {
  write("news", QString::fromStdString(news));
}
void QuickEditor::set_news_is_trouble(bool trouble) {
  write("news_is_trouble", trouble);
}

void QuickEditor::set_dark(bool dark) {
  write_dark(dark);
}

void QuickEditor::on_close_requested(std::function<bool()> handler) {
  on_close(std::move(handler));
}

std::expected<void, PlatformError> QuickEditor::show() {
  auto shown = show_window();
  if (!shown) return shown;
  quick_window()->raise();
  quick_window()->requestActivate();
  return {};
}

std::expected<std::shared_ptr<hosts_ui::window::EditorWindow>, PlatformError> make_editor() {
  auto editor = QuickEditor::make();
  if (!editor) return std::unexpected(editor.error());
  return std::shared_ptr<hosts_ui::window::EditorWindow>(std::move(*editor));
}

}  // namespace hosts_ui_qt
