/*
 * Carries an EditorView and the news of a report into an EditorWindow through its setters. The
 * editor function makes a window and fills it with show_editing; later calls replace all of the
 * view or only the parts beside the typing. News is set separately, so showing a view leaves it
 * alone.
 */
#include "hosts_ui/editor_window.hpp"

#include <cstdint>

namespace hosts_ui::window {

namespace {

// The markup holds identifiers as 32-bit signed numbers; a larger one can
// be neither chosen nor named from the window.
constexpr std::uint64_t id_limit = std::uint64_t{1} << 31;

// 2147483647 still fits and passes unchanged, while 2147483648 becomes no_set_id, so the cast
// can't overflow.
int window_id(std::uint64_t id) {
  return id < id_limit ? static_cast<int>(id) : no_set_id;
}

// The news of a refusal or of an unsure answer is drawn as trouble.
bool is_trouble(report::ReportKind kind) {
  return kind == report::ReportKind::Refused || kind == report::ReportKind::Unsure;
}

std::vector<EditorSetRow> set_rows(const editor::EditorView& view) {
  std::vector<EditorSetRow> rows;
  rows.reserve(view.sets.size());
  // The summary goes before the name here, the reverse of the view's order; both are strings, so a
  // swap would still compile.
  for (const auto& set : view.sets)
    rows.push_back(EditorSetRow{set.summary, set.name, window_id(set.id), set.chosen});
  return rows;
}

std::vector<EditorEntryRow> entry_rows(const editor::EditorView& view) {
  std::vector<EditorEntryRow> rows;
  rows.reserve(view.entries.size());
  for (const auto& entry : view.entries) rows.push_back(EditorEntryRow{entry.text, entry.trouble, entry.on});
  return rows;
}

}  // namespace

std::expected<std::shared_ptr<EditorWindow>, PlatformError> editor(const MakeEditor& make,
                                                                   const editor::EditorView& view) {
  // A failure to make the window is returned as it came, with nothing filled in.
  auto made = make();
  if (made) show_editing(**made, view);
  return made;
}

void show_editing(EditorWindow& window, const editor::EditorView& view) {
  window.set_sets(set_rows(view));
  window.set_entries(entry_rows(view));
  window.set_conflicts(view.conflicts);
  window.set_chosen(view.chosen ? window_id(*view.chosen) : no_set_id);
  window.set_chosen_name(view.chosen_name);
  window.set_refusal(view.refusal);
  window.set_undo_note(view.undo_note);
}

// Entries, chosen name, refusal and undo note stay untouched, so an edit in progress isn't
// overwritten while summaries and conflicts catch up.
void show_beside_the_typing(EditorWindow& window, const editor::EditorView& view) {
  window.set_sets(set_rows(view));
  window.set_conflicts(view.conflicts);
}

namespace {

std::string lines_of(const report::Report& report) {
  std::string news = report.heading;
  for (const auto& complaint : report.complaints) {
    news += '\n';
    news += report::written(complaint);
  }
  return news;
}

}  // namespace

void show_editor_news(EditorWindow& window, const std::optional<report::Report>& report) {
  if (!report) {
    window.set_news("");
    return;
  }
  window.set_news(lines_of(*report));
  window.set_news_is_trouble(is_trouble(report->kind));
}

void show_editor_news_with_trouble(EditorWindow& window, const std::optional<report::Report>& report,
                                   const std::string& trouble) {
  // The trouble comes last on its own line, and the news counts as trouble whatever the report's
  // kind.
  window.set_news(report ? lines_of(*report) + '\n' + trouble : trouble);
  window.set_news_is_trouble(true);
}

void dress_editor(EditorWindow& window, bool dark) {
  window.set_dark(dark);
}

}  // namespace hosts_ui::window
