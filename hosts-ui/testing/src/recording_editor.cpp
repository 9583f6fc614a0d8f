#include "hosts_ui_testing/recording_editor.hpp"

#include <cmath>

namespace hosts_ui_testing {

void FakePlatformWindow::set_size(double width, double height) {
  sizes_set.emplace_back(width, height);
  size_ = {static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
}

void FakePlatformWindow::set_position(double x, double y) {
  position_ = {static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale))};
}

bool RecordingEditor::request_close() {
  return handlers.close_requested ? handlers.close_requested() : false;
}

std::vector<std::string> RecordingEditor::take_writes() {
  return std::exchange(writes, {});
}

void RecordingEditor::set_sets(std::vector<EditorSetRow> rows) {
  writes.emplace_back("sets");
  sets = std::move(rows);
}

void RecordingEditor::set_entries(std::vector<EditorEntryRow> rows) {
  writes.emplace_back("entries");
  entries = std::move(rows);
}

void RecordingEditor::set_conflicts(std::vector<std::string> sentences) {
  writes.emplace_back("conflicts");
  conflicts = std::move(sentences);
}

void RecordingEditor::set_chosen(int id) {
  writes.emplace_back("chosen");
  chosen = id;
}

void RecordingEditor::set_chosen_name(std::string name) {
  writes.emplace_back("chosen_name");
  chosen_name = std::move(name);
}

void RecordingEditor::set_refusal(std::string text) {
  writes.emplace_back("refusal");
  refusal = std::move(text);
}

void RecordingEditor::set_undo_note(std::string note) {
  writes.emplace_back("undo_note");
  undo_note = std::move(note);
}

void RecordingEditor::set_news(std::string text) {
  writes.emplace_back("news");
  news = std::move(text);
}

void RecordingEditor::set_news_is_trouble(bool trouble) {
  writes.emplace_back("news_is_trouble");
  news_is_trouble = trouble;
}

void RecordingEditor::set_dark(bool value) {
  writes.emplace_back("dark");
  dark = value;
}

std::expected<void, PlatformError> RecordingEditor::show() {
  if (show_fails) return std::unexpected(*show_fails);
  ++shows;
  return {};
}

hosts_ui::window::MakeEditor EditorMaker::maker() {
  return [this]() -> std::expected<std::shared_ptr<hosts_ui::window::EditorWindow>, PlatformError> {
    if (fails) return std::unexpected(*fails);
    auto window = std::make_shared<RecordingEditor>();
    made.push_back(window);
    return window;
  };
}

}  // namespace hosts_ui_testing
