#pragma once
// The editor window as the shell runs it: one window at a time, its
// callbacks changing the configuration and deciding when the sets file is
// written, and both the editor and the panel refilled after each. The slot
// keeps the chosen set and the last size across openings, and the last
// removed set only while the window is open. UI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "hosts_ui/editor.hpp"
#include "hosts_ui/editor_window.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/press.hpp"

namespace tarnwick {

// What opening the editor needs of the toolkit and the system.
struct EditorPlatform {
  hosts_ui::window::MakeEditor make;
  std::function<bool()> system_is_dark;
};

// The open editor as the slot keeps it.
class OpenEditor final : public OpenWindow {
 public:
  explicit OpenEditor(std::shared_ptr<hosts_ui::window::EditorWindow> window) : window_(std::move(window)) {}
  void dress(bool dark) override;
  const std::shared_ptr<hosts_ui::window::EditorWindow>& window() const { return window_; }
  // The news shows that the sets file could not be written.
  bool tells_not_saved = false;
  // What the last switch or move told, shown before that while it is so.
  std::optional<hosts_ui::report::Report> news;

 private:
  std::shared_ptr<hosts_ui::window::EditorWindow> window_;
};

// The editor window the slot holds, if any.
std::shared_ptr<hosts_ui::window::EditorWindow> editor_in(const EditorSlot& slot);

// A weak handle of the editor: it gives the window only on the thread that
// made the handle and only while the window exists.
class EditorHandle {
 public:
  explicit EditorHandle(const std::shared_ptr<hosts_ui::window::EditorWindow>& window)
      : window_(window), thread_(std::this_thread::get_id()) {}
  std::shared_ptr<hosts_ui::window::EditorWindow> window() const;

 private:
  std::weak_ptr<hosts_ui::window::EditorWindow> window_;
  std::thread::id thread_;
};

// Opens the editor, or brings the open one forward.
void open_editor(const std::shared_ptr<EditorSlot>& slot, const Around& around,
                 const EditorPlatform& platform);

// What the editor shows now: the refusal alone, or the sets with the chosen
// one and the undo note of the set kept for undo.
hosts_ui::editor::EditorView editor_view(const EditorSlot& slot, const Configured& configured);

// The whole editor from a fresh view, then the panel.
void refill(const EditorSlot& slot, const Around& around);

// While the last write of the sets file failed, the editor's news says so
// and why; once a write succeeds, that news goes.
void tell_whether_saved(const EditorSlot& slot, const Around& around);

// Writes what typing in the editor left unwritten; the quit paths call it
// before the process ends.
void settle_the_typing(const Around& around);

// Only the set rows and the conflicts of the editor, so the field being
// typed in keeps its focus and cursor; then the panel.
void beside_the_typing(const EditorHandle& handle, const EditorSlot& slot, const Around& around);

// Installs the window's callbacks and the close request. Choosing another
// set and switching a line first write what typing left waiting, as every
// change of the sets does; the field-left callback writes and refills
// before it returns.
void wire_editor(const std::shared_ptr<hosts_ui::window::EditorWindow>& window,
                 const std::shared_ptr<EditorSlot>& slot, const Around& around);

}  // namespace tarnwick
