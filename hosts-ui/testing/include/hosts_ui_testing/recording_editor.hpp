#pragma once
// An editor window without a display, for the shell's tests. It keeps every
// property it is given, with the window's own defaults, and writes one line
// into its log for every setter, show and step on its platform window, in
// the order they happened. The installed handlers are kept so that a test
// can act as the person would.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts_ui/editor_window.hpp"
#include "hosts_ui_testing/recording_panel.hpp"

namespace hosts_ui_testing {

// EditorSetRow { summary: "1 of 2", name: "web", id: 3, chosen: true }
std::string debug(const hosts_ui::window::EditorSetRow& row);
// EditorEntryRow { text: "10.0.0.1 a.test", trouble: "", on: false }
std::string debug(const hosts_ui::window::EditorEntryRow& row);

// What was written or done, in order, without the values.
std::vector<std::string> whats(const Log& log);

class RecordingEditor final : public hosts_ui::window::EditorWindow {
 public:
  RecordingEditor() = default;
  RecordingEditor(const RecordingEditor&) = delete;
  RecordingEditor& operator=(const RecordingEditor&) = delete;

  Log log;

  // The properties as last written; the defaults are those of a window just made.
  std::vector<hosts_ui::window::EditorSetRow> sets;
  std::vector<hosts_ui::window::EditorEntryRow> entries;
  std::vector<std::string> conflicts;
  int chosen = hosts_ui::window::no_set_id;
  std::string chosen_name;
  std::string refusal;
  std::string undo_note;
  std::string news;
  bool news_is_trouble = false;
  bool dark = false;
  int shows = 0;

  // When set, show fails with this error (and is still logged).
  std::optional<hosts_ui::window::PlatformError> show_fails;

  // The window's handlers, and the close button's.
  struct Handlers : hosts_ui::window::EditorCallbacks {
    std::function<bool()> close_requested;
  } handlers;

  FakePlatformWindow platform{log};

  // The close button: the handler's answer, or false without a handler.
  bool request_close();
  void forget() { log.clear(); }

  void set_sets(std::vector<hosts_ui::window::EditorSetRow> rows) override;
  void set_entries(std::vector<hosts_ui::window::EditorEntryRow> rows) override;
  void set_conflicts(std::vector<std::string> sentences) override;
  void set_chosen(int id) override;
  void set_chosen_name(std::string name) override;
  void set_refusal(std::string text) override;
  void set_undo_note(std::string note) override;
  void set_news(std::string text) override;
  void set_news_is_trouble(bool trouble) override;
  void set_dark(bool value) override;

  hosts_ui::window::EditorCallbacks& callbacks() override { return handlers; }
  void on_close_requested(std::function<bool()> handler) override;

  std::expected<void, hosts_ui::window::PlatformError> show() override;
  hosts_ui::window::PlatformWindow& window() override { return platform; }
};

// Hands out a fresh editor window at every call and keeps each one, or
// refuses with `fails` while it is set.
class EditorMaker {
 public:
  std::vector<std::shared_ptr<RecordingEditor>> made;
  std::optional<hosts_ui::window::PlatformError> fails;

  // The maker refers to this object, which must outlive it.
  hosts_ui::window::MakeEditor maker();
};

}  // namespace hosts_ui_testing
