/*
 * Records what is done to an editor window in place of drawing one. A setter first appends the
 * call's name and its value as text to `log`, then stores the value in the matching field, so a
 * test can check either the order of calls or the state they left. The `debug` overloads supply
 * that text for rows. `EditorMaker` hands such windows out through a factory function and keeps
 * hold of what it made.
 */
#include "hosts_ui_testing/recording_editor.hpp"

#include <fmt/format.h>

#include <type_traits>
#include <utility>

#include "hosts_base/text.hpp"

namespace hosts_ui_testing {

using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;
using hosts_ui::window::PlatformError;

std::string debug(const EditorSetRow& row) {
  return fmt::format("EditorSetRow {{ summary: {}, name: {}, id: {}, chosen: {} }}",
                     hosts_base::quoted(row.summary), hosts_base::quoted(row.name), row.id,
                     hosts_base::flag(row.chosen));
}

std::string debug(const EditorEntryRow& row) {
  return fmt::format("EditorEntryRow {{ text: {}, trouble: {}, on: {} }}", hosts_base::quoted(row.text),
                     hosts_base::quoted(row.trouble), hosts_base::flag(row.on));
}

// Keeps call order and duplicates, so two `set_dark` calls give "dark" twice; the values are
// dropped.
std::vector<std::string> whats(const Log& log) {
  std::vector<std::string> names;
  names.reserve(log.size());
  for (const Call& call : log) names.push_back(call.what);
  return names;
}

namespace {

std::string debug_text(const std::string& text) {
  return hosts_base::quoted(text);
}

template <typename Row>
std::string debug_list(const std::vector<Row>& rows) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += ", ";
    // The branch has to be `if constexpr`: the untaken side is discarded for each `Row`, so no
    // `debug` overload for plain strings is needed. An empty list gives "[]".
    if constexpr (std::is_same_v<Row, std::string>) {
      text += debug_text(rows[i]);
    } else {
      text += debug(rows[i]);
    }
  }
  return text + "]";
}

}  // namespace

// With no handler installed the answer is false; otherwise the handler decides. It runs from a
// copy, so it may replace `handlers.close_requested` while it is still running.
bool RecordingEditor::request_close() {
  if (!handlers.close_requested) return false;
  auto running = handlers.close_requested;
  return running();
}

void RecordingEditor::set_sets(std::vector<EditorSetRow> rows) {
  // The text must be built before the move on the next line, since a moved-from vector would be
  // logged with unspecified contents. The other setters that move their argument rely on the same
  // order.
  log.push_back({"sets", debug_list(rows)});
  sets = std::move(rows);
}

void RecordingEditor::set_entries(std::vector<EditorEntryRow> rows) {
  log.push_back({"entries", debug_list(rows)});
  entries = std::move(rows);
}

void RecordingEditor::set_conflicts(std::vector<std::string> sentences) {
  log.push_back({"conflicts", debug_list(sentences)});
  conflicts = std::move(sentences);
}

void RecordingEditor::set_chosen(int id) {
  log.push_back({"chosen", fmt::format("{}", id)});
  chosen = id;
}

void RecordingEditor::set_chosen_name(std::string name) {
  log.push_back({"chosen_name", debug_text(name)});
  chosen_name = std::move(name);
}

void RecordingEditor::set_refusal(std::string text) {
  log.push_back({"refusal", debug_text(text)});
  refusal = std::move(text);
}

void RecordingEditor::set_undo_note(std::string note) {
  log.push_back({"undo_note", debug_text(note)});
  undo_note = std::move(note);
}

void RecordingEditor::set_news(std::string text) {
  log.push_back({"news", debug_text(text)});
  news = std::move(text);
}

void RecordingEditor::set_news_is_trouble(bool trouble) {
  log.push_back({"news_is_trouble", std::string(hosts_base::flag(trouble))});
  news_is_trouble = trouble;
}

void RecordingEditor::set_dark(bool value) {
  log.push_back({"dark", std::string(hosts_base::flag(value))});
  dark = value;
}

void RecordingEditor::on_close_requested(std::function<bool()> handler) {
  handlers.close_requested = std::move(handler);
}

std::expected<void, PlatformError> RecordingEditor::show() {
  // Logged before the failure check, so a failed attempt still appears in `log` while `shows`
  // counts successes only.
  log.push_back({"show", ""});
  if (show_fails) return std::unexpected(*show_fails);
  ++shows;
  return {};
}

hosts_ui::window::MakeEditor EditorMaker::maker() {
  // The lambda holds a bare `this`, so the `EditorMaker` must outlive the returned function.
  // `fails` is read on each call, which lets a test switch failure on or off after handing the
  // function over. Each success makes a new window.
  return [this]() -> std::expected<std::shared_ptr<hosts_ui::window::EditorWindow>, PlatformError> {
    if (fails) return std::unexpected(*fails);
    auto window = std::make_shared<RecordingEditor>();
    made.push_back(window);
    return window;
  };
}

}  // namespace hosts_ui_testing
