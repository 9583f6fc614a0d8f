#pragma once
// A recording fake of the editor window's port: it keeps the last value of
// every property, the names of the properties in the order they were
// written, the installed handlers (so that a test can play the person), how
// often it was shown, and a platform window whose size a test can set.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts_ui/editor_window.hpp"

namespace hosts_ui_testing {

using hosts_ui::window::EditorEntryRow;
using hosts_ui::window::EditorSetRow;
using hosts_ui::window::PlatformError;

// Physical size = logical size × scale; position likewise.
class FakePlatformWindow final : public hosts_ui::window::PlatformWindow {
 public:
  std::optional<std::uintptr_t> native_handle() const override { return std::nullopt; }
  hosts_ui::window::PhysicalPoint position() const override { return position_; }
  hosts_ui::window::PhysicalSize size() const override { return size_; }
  double scale_factor() const override { return scale; }
  void set_size(double width, double height) override;
  void set_position(double x, double y) override;

  double scale = 1.0;
  // The logical sizes asked for, in order.
  std::vector<std::pair<double, double>> sizes_set;
  void set_physical_size(int width, int height) { size_ = {width, height}; }

 private:
  hosts_ui::window::PhysicalPoint position_{};
  hosts_ui::window::PhysicalSize size_{700, 460};
};

class RecordingEditor final : public hosts_ui::window::EditorWindow {
 public:
  // Property names ("sets", "entries", ..., "dark") in the order written.
  std::vector<std::string> writes;

  std::vector<EditorSetRow> sets;
  std::vector<EditorEntryRow> entries;
  std::vector<std::string> conflicts;
  int chosen = -1;
  std::string chosen_name;
  std::string refusal;
  std::string undo_note;
  std::string news;
  bool news_is_trouble = false;
  bool dark = false;

  struct Handlers {
    std::function<void(int)> set_chosen;
    std::function<void()> set_added;
    std::function<void(int)> set_removed;
    std::function<void(int, int)> set_reordered;
    std::function<void(int, int)> entry_reordered;
    std::function<void(int, int)> entry_moved_to_set;
    std::function<void()> undo_removal;
    std::function<void()> entry_added;
    std::function<void(int)> entry_toggled;
    std::function<void(int)> entry_removed;
    std::function<void(int, std::string)> entry_edited;
    std::function<void(std::string)> name_edited;
    std::function<void()> editing_finished;
    std::function<bool()> close_requested;
  } handlers;

  int shows = 0;
  std::optional<PlatformError> show_fails;  // what show answers instead of showing
  FakePlatformWindow platform;

  // Presses the close button: the handler's answer, or false without one.
  bool request_close();
  // The names written since the last call, and forgets them.
  std::vector<std::string> take_writes();

  void set_sets(std::vector<EditorSetRow> rows) override;
  void set_entries(std::vector<EditorEntryRow> rows) override;
  void set_conflicts(std::vector<std::string> sentences) override;
  void set_chosen(int id) override;
  void set_chosen_name(std::string name) override;
  void set_refusal(std::string text) override;
  void set_undo_note(std::string note) override;
  void set_news(std::string text) override;
  void set_news_is_trouble(bool trouble) override;
  void set_dark(bool value) override;

  void on_set_chosen(std::function<void(int)> handler) override { handlers.set_chosen = std::move(handler); }
  void on_set_added(std::function<void()> handler) override { handlers.set_added = std::move(handler); }
  void on_set_removed(std::function<void(int)> handler) override {
    handlers.set_removed = std::move(handler);
  }
  void on_set_reordered(std::function<void(int, int)> handler) override {
    handlers.set_reordered = std::move(handler);
  }
  void on_entry_reordered(std::function<void(int, int)> handler) override {
    handlers.entry_reordered = std::move(handler);
  }
  void on_entry_moved_to_set(std::function<void(int, int)> handler) override {
    handlers.entry_moved_to_set = std::move(handler);
  }
  void on_undo_removal(std::function<void()> handler) override { handlers.undo_removal = std::move(handler); }
  void on_entry_added(std::function<void()> handler) override { handlers.entry_added = std::move(handler); }
  void on_entry_toggled(std::function<void(int)> handler) override {
    handlers.entry_toggled = std::move(handler);
  }
  void on_entry_removed(std::function<void(int)> handler) override {
    handlers.entry_removed = std::move(handler);
  }
  void on_entry_edited(std::function<void(int, std::string)> handler) override {
    handlers.entry_edited = std::move(handler);
  }
  void on_name_edited(std::function<void(std::string)> handler) override {
    handlers.name_edited = std::move(handler);
  }
  void on_editing_finished(std::function<void()> handler) override {
    handlers.editing_finished = std::move(handler);
  }
  void on_close_requested(std::function<bool()> handler) override {
    handlers.close_requested = std::move(handler);
  }

  std::expected<void, PlatformError> show() override;
  hosts_ui::window::PlatformWindow& window() override { return platform; }
};

// Hands out a fresh RecordingEditor at every call and keeps each one, or
// fails with `fails` while it is set.
class EditorMaker {
 public:
  std::vector<std::shared_ptr<RecordingEditor>> made;
  std::optional<PlatformError> fails;

  // The maker for the shell; it refers to this object, which must outlive it.
  hosts_ui::window::MakeEditor maker();
};

}  // namespace hosts_ui_testing
