#pragma once
// The port through which the shell reaches the editor window: one setter per
// property, the handlers of what the person does, showing it, its close
// request and the platform window behind it; and the helpers that copy an
// editor view into it. The toolkit side implements the port; tests use a recording fake.
// UI thread only.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/editor.hpp"
#include "hosts_ui/platform_window.hpp"
#include "hosts_ui/report.hpp"

namespace hosts_ui::window {

// The window's identifier of no set: what the chosen set is while none is,
// and a row's identifier when the set's does not fit 31 bits. The markup
// compares `chosen` with -1 to show the empty pane.
inline constexpr int no_set_id = -1;

// One row of the set list as the markup holds it.
struct EditorSetRow {
  std::string summary;  // shown followed by " in force"
  std::string name;     // as stored; shown by `editor::set_label`
  int id = no_set_id;
  bool chosen = false;
  friend bool operator==(const EditorSetRow&, const EditorSetRow&) = default;
};

// One line of the chosen set as the markup holds it.
struct EditorEntryRow {
  std::string text;
  std::string trouble;  // shown under the line in red; empty when nothing is wrong
  bool on = false;
  friend bool operator==(const EditorEntryRow&, const EditorEntryRow&) = default;
};

// What the person does in the window, one handler each. Rows report their
// set's identifier or their position in their list; the handlers check
// every value again.
struct EditorCallbacks {
  std::function<void(int set_id)> set_chosen;
  std::function<void()> set_added;
  std::function<void(int set_id)> set_removed;
  std::function<void(int from, int to)> set_reordered;
  std::function<void(int from, int to)> entry_reordered;
  std::function<void(int entry, int set_id)> entry_moved_to_set;
  std::function<void()> undo_removal;
  std::function<void()> entry_added;
  std::function<void(int entry)> entry_toggled;
  std::function<void(int entry)> entry_removed;
  std::function<void(int entry, std::string text)> entry_edited;
  std::function<void(std::string text)> name_edited;
  std::function<void()> editing_finished;
};

class EditorWindow {
 public:
  virtual ~EditorWindow() = default;

  // Each list is replaced as a whole. The line rows are rebuilt from it;
  // the set rows keep the rows that did not change and update the others
  // where they stand, so a keystroke that changes one set touches one row.
  virtual void set_sets(std::vector<EditorSetRow> rows) = 0;
  virtual void set_entries(std::vector<EditorEntryRow> rows) = 0;
  virtual void set_conflicts(std::vector<std::string> sentences) = 0;
  virtual void set_chosen(int id) = 0;  // `no_set_id`: nothing chosen
  virtual void set_chosen_name(std::string name) = 0;
  virtual void set_refusal(std::string refusal) = 0;
  virtual void set_undo_note(std::string note) = 0;
  virtual void set_news(std::string news) = 0;
  virtual void set_news_is_trouble(bool trouble) = 0;
  // The palette's flag of this window alone.
  virtual void set_dark(bool dark) = 0;

  // The handlers the window calls: the shell installs them all at once,
  // a test may replace one.
  virtual EditorCallbacks& callbacks() = 0;
  // The platform's close button; the handler answers whether to hide the
  // window.
  virtual void on_close_requested(std::function<bool()> handler) = 0;

  // Shows the window, or brings it to the front when it is shown already.
  virtual std::expected<void, PlatformError> show() = 0;
  virtual PlatformWindow& window() = 0;
};

// Makes the editor window, not yet shown, with every property at its
// default, or says why the toolkit could not.
using MakeEditor = std::function<std::expected<std::shared_ptr<EditorWindow>, PlatformError>()>;

// Makes the window and fills it from the view at once.
std::expected<std::shared_ptr<EditorWindow>, PlatformError> editor(const MakeEditor& make,
                                                                   const editor::EditorView& view);
// Every property the view decides, in a fixed order; never the news.
void show_editing(EditorWindow& window, const editor::EditorView& view);
// Only the set rows and the conflicts, so that the field being typed in is
// not rebuilt under the cursor.
void show_beside_the_typing(EditorWindow& window, const editor::EditorView& view);
// The report's heading and complaint lines, drawn as trouble for a refusal
// or an unsure answer. Without a report the news is cleared and its tint
// left as it was.
void show_editor_news(EditorWindow& window, const std::optional<report::Report>& report);
// The report's lines as above, if there is one, then `trouble` on a line of
// its own; drawn as trouble.
void show_editor_news_with_trouble(EditorWindow& window, const std::optional<report::Report>& report,
                                   const std::string& trouble);
void dress_editor(EditorWindow& window, bool dark);

}  // namespace hosts_ui::window
