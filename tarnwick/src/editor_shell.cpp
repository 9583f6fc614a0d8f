#include "tarnwick/editor_shell.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "tarnwick/journal.hpp"

namespace tarnwick {
namespace {

using hosts_config::Configuration;
using hosts_config::Editing;
using hosts_ui::report::Report;
using hosts_ui::window::EditorWindow;

Editing* editing_in(const Around& around) {
  return std::get_if<Editing>(around.configuration.get());
}

// The window's rows and places, once checked not to be negative.
std::size_t at(int place) {
  return static_cast<std::size_t>(place);
}

// What the news says while the sets file could not be written.
std::string not_saved(const std::string& why) {
  return fmt::format("Your sets were not saved — {}. The change stays here, and the next change or closing "
                     "this window tries again.",
                     why);
}

// Typing waiting in a field is written before anything that would take
// the field away or act on the sets.
void settle_waiting(const Around& around) {
  if (Editing* editing = editing_in(around); editing && editing->unsaved) editing->settle();
}

std::string moved_to(const std::string& name) {
  return fmt::format("Moved to {}", hosts_ui::editor::set_label(name));
}

// The news of a switch or a move; a failed write of the sets file is told
// after it, since the news alone would call the change kept.
void show_news(const EditorSlot& slot, EditorWindow& window, const Report& report, const Around& around) {
  hosts_ui::window::show_editor_news(window, report);
  if (const auto open = std::dynamic_pointer_cast<OpenEditor>(slot.window)) {
    open->news = report;
    open->tells_not_saved = false;
  }
  tell_whether_saved(slot, around);
}

// What the person does in the window. A callback that changes the sets
// states only its change, through `change` or, while typing, `type`; the
// editing state marks it waiting, and these decide when the file is
// written and what is refilled.
struct Wiring {
  std::shared_ptr<EditorSlot> slot;
  Around around;
  EditorHandle handle;

  void refill() const { tarnwick::refill(*slot, around); }

  // The set shown in the right pane, while the configuration still has it.
  hosts_config::ConfiguredSet* chosen_in(Configuration& sets) const {
    return slot->chosen ? sets.by_id_mut(*slot->chosen) : nullptr;
  }

  // A change of the sets: `make` makes it and answers whether the sets file
  // is written now; then the editor and the panel are refilled. Without a
  // configuration that was read, or when the callback's values leave
  // nothing to change (`can`), nothing is made and only the refill runs.
  template <class Make>
  void change(bool can, Make&& make) const {
    if (Editing* editing = editing_in(around); editing && can && editing->change(make)) editing->settle();
    refill();
  }
  template <class Make>
  void change(Make&& make) const {
    change(true, make);
  }

  // Typing: the configuration follows every keystroke, the file waits for
  // the field to be left, and only what is beside the field is refilled.
  template <class Make>
  void type(bool can, Make&& make) const {
    if (Editing* editing = editing_in(around); editing && can) editing->change(make);
    beside_the_typing(handle, *slot, around);
  }

  void set_chosen(int id) const {
    settle_waiting(around);
    slot->chosen = id < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(id));
    refill();
  }

  void set_added() const {
    change([&](Configuration& sets) {
      slot->chosen = sets.add("");
      return true;
    });
  }

  void set_removed(int id) const {
    if (id < 0) return;
    const auto wanted = static_cast<std::uint64_t>(id);
    change([&](Configuration& sets) {
      if (auto removed = sets.remove(wanted)) {
        note("a set was removed in the editor");
        if (slot->chosen == wanted) slot->chosen.reset();
        slot->removed = std::move(removed);
      }
      return true;
    });
  }

  void set_reordered(int from, int to) const {
    if (from < 0 || to < 0) return;
    change([&](Configuration& sets) { return sets.move_set_to(at(from), at(to)); });
  }

  void entry_reordered(int from, int to) const {
    if (from < 0 || to < 0) return;
    change(slot->chosen.has_value(), [&](Configuration& sets) {
      auto* set = chosen_in(sets);
      return set && set->move_entry_to(at(from), at(to));
    });
  }

  void entry_moved_to_set(int entry, int set_id) const {
    std::optional<std::string> target;
    change(entry >= 0 && set_id >= 0 && slot->chosen, [&](Configuration& sets) {
      const auto to = static_cast<std::uint64_t>(set_id);
      if (!sets.move_entry_between(*slot->chosen, at(entry), to)) return false;
      if (const auto* set = sets.by_id(to)) target = set->name;
      return true;
    });
    const auto window = handle.window();
    if (window && target) show_news(*slot, *window, Report::saying(moved_to(*target)), around);
  }

  void undo_removal() const {
    auto kept = std::exchange(slot->removed, std::nullopt);
    change(kept.has_value(), [&](Configuration& sets) {
      const std::uint64_t id = kept->set.id;
      if (sets.put_back(std::move(*kept))) {
        note("a removal was undone");
        slot->chosen = id;
      }
      return true;
    });
  }

  void entry_added() const {
    change(slot->chosen.has_value(), [&](Configuration& sets) {
      if (auto* set = chosen_in(sets)) set->add_entry("");
      return true;
    });
  }

  void entry_toggled(int entry) const {
    settle_waiting(around);
    std::optional<std::size_t> set;
    if (const Editing* editing = editing_in(around); editing && slot->chosen && entry >= 0)
      set = editing->configuration.position_of(*slot->chosen);
    // The press road reads and writes the configuration itself.
    std::optional<Report> report;
    if (set) report = around.press(*set, true, at(entry));
    refill();
    const auto window = handle.window();
    if (window && report) show_news(*slot, *window, *report, around);
  }

  void entry_removed(int entry) const {
    change(entry >= 0 && slot->chosen, [&](Configuration& sets) {
      if (auto* set = chosen_in(sets)) set->remove_entry(at(entry));
      return true;
    });
  }

  void entry_edited(int entry, std::string text) const {
    type(entry >= 0 && slot->chosen, [&](Configuration& sets) {
      if (auto* set = chosen_in(sets)) set->change_entry(at(entry), std::move(text));
    });
  }

  void name_edited(std::string text) const {
    type(slot->chosen.has_value(), [&](Configuration& sets) { sets.rename(*slot->chosen, std::move(text)); });
  }

  void editing_finished() const {
    if (Editing* editing = editing_in(around)) editing->settle();
    refill();
  }

  // Hides the window and lets it go; the chosen set and the size stay for
  // the next opening, the set kept for undo does not.
  bool close_requested() const {
    if (Editing* editing = editing_in(around)) {
      const bool written = editing->settle();
      note(fmt::format("the editor closed; anything waiting was written: {}", written));
    }
    if (const auto window = editor_in(*slot)) slot->size = logical_size(window->window());
    slot->removed.reset();
    slot->window.reset();
    return true;
  }
};

}  // namespace

void OpenEditor::dress(bool dark) {
  hosts_ui::window::dress_editor(*window_, dark);
}

std::shared_ptr<EditorWindow> editor_in(const EditorSlot& slot) {
  const auto open = std::dynamic_pointer_cast<OpenEditor>(slot.window);
  return open ? open->window() : nullptr;
}

std::shared_ptr<EditorWindow> EditorHandle::window() const {
  if (std::this_thread::get_id() != thread_) return nullptr;
  return window_.lock();
}

hosts_ui::editor::EditorView editor_view(const EditorSlot& slot, const Configured& configured) {
  if (const auto* refusal = std::get_if<hosts_config::Refusal>(&configured))
    return hosts_ui::editor::EditorView::refused(refusal->display());
  const auto& editing = std::get<Editing>(configured);
  std::optional<std::string> removed_name;
  if (slot.removed) removed_name = slot.removed->set.name;
  return hosts_ui::editor::EditorView::with_undo(
      hosts_ui::editor::EditorView::of(editing.configuration, slot.chosen), removed_name);
}

void refill(const EditorSlot& slot, const Around& around) {
  const auto view = editor_view(slot, *around.configuration);
  if (const auto window = editor_in(slot)) hosts_ui::window::show_editing(*window, view);
  tell_whether_saved(slot, around);
  around.show_what_is_owned();
}

void tell_whether_saved(const EditorSlot& slot, const Around& around) {
  const auto open = std::dynamic_pointer_cast<OpenEditor>(slot.window);
  const Editing* editing = editing_in(around);
  if (!open || !editing) return;
  if (editing->not_written) {
    if (!open->tells_not_saved) note(fmt::format("the sets were not saved: {}", *editing->not_written));
    hosts_ui::window::show_editor_news_with_trouble(*open->window(), open->news,
                                                    not_saved(*editing->not_written));
    open->tells_not_saved = true;
  } else if (open->tells_not_saved) {
    hosts_ui::window::show_editor_news(*open->window(), open->news);
    open->tells_not_saved = false;
  }
}

void settle_the_typing(const Around& around) {
  settle_waiting(around);
}

void beside_the_typing(const EditorHandle& handle, const EditorSlot& slot, const Around& around) {
  if (const auto window = handle.window())
    hosts_ui::window::show_beside_the_typing(*window, editor_view(slot, *around.configuration));
  around.show_what_is_owned();
}

void wire_editor(const std::shared_ptr<EditorWindow>& editor, const std::shared_ptr<EditorSlot>& slot,
                 const Around& around) {
  // The window's own handlers must keep neither it nor the slot that holds
  // it alive: they reach the slot through a weak handle, and a handler of a
  // slot that is gone does nothing.
  const std::weak_ptr<EditorSlot> weak = slot;
  const EditorHandle handle(editor);
  const auto wired = [weak, around, handle]() -> std::optional<Wiring> {
    if (auto held = weak.lock()) return Wiring{std::move(held), around, handle};
    return std::nullopt;
  };
  const auto calling = [wired](auto callback) {
    return [wired, callback](auto... values) {
      if (const auto wiring = wired()) ((*wiring).*callback)(std::move(values)...);
    };
  };
  editor->callbacks() = hosts_ui::window::EditorCallbacks{
      .set_chosen = calling(&Wiring::set_chosen),
      .set_added = calling(&Wiring::set_added),
      .set_removed = calling(&Wiring::set_removed),
      .set_reordered = calling(&Wiring::set_reordered),
      .entry_reordered = calling(&Wiring::entry_reordered),
      .entry_moved_to_set = calling(&Wiring::entry_moved_to_set),
      .undo_removal = calling(&Wiring::undo_removal),
      .entry_added = calling(&Wiring::entry_added),
      .entry_toggled = calling(&Wiring::entry_toggled),
      .entry_removed = calling(&Wiring::entry_removed),
      .entry_edited = calling(&Wiring::entry_edited),
      .name_edited = calling(&Wiring::name_edited),
      .editing_finished = calling(&Wiring::editing_finished),
  };
  editor->on_close_requested([wired] {
    const auto wiring = wired();
    return wiring ? wiring->close_requested() : true;
  });
}

void open_editor(const std::shared_ptr<EditorSlot>& slot, const Around& around,
                 const EditorPlatform& platform) {
  if (const auto open = editor_in(*slot)) {
    note("the editor was asked for again; bringing the one window forward");
    (void)open->show();
    return;
  }
  auto made = hosts_ui::window::editor(platform.make, editor_view(*slot, *around.configuration));
  if (!made) {
    note("the editor window would not build");
    return;
  }
  const std::shared_ptr<EditorWindow> window = std::move(*made);
  note("the editor opened");
  hosts_ui::window::dress_editor(*window, platform.system_is_dark());
  wire_editor(window, slot, around);
  if (slot->size) window->window().set_size(slot->size->width, slot->size->height);
  (void)window->show();
  slot->window = std::make_shared<OpenEditor>(window);
  refill(*slot, around);
}

}  // namespace tarnwick
