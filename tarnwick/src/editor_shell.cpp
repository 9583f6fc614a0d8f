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

using hosts_config::Editing;
using hosts_ui::report::Report;
using hosts_ui::report::ReportKind;
using hosts_ui::window::EditorWindow;

Editing* editing_in(const Around& around) {
  return std::get_if<Editing>(around.configuration.get());
}

// The set shown in the right pane, while the configuration was read and
// still has it.
hosts_config::ConfiguredSet* chosen_in(Editing& editing, const EditorSlot& slot) {
  return slot.chosen ? editing.configuration.by_id_mut(*slot.chosen) : nullptr;
}

std::optional<std::size_t> position_of(const Editing& editing, std::uint64_t id) {
  const auto& sets = editing.configuration.sets;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (sets[i].id == id) return i;
  }
  return std::nullopt;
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
  return fmt::format("Moved to {}", name.empty() ? std::string("Unnamed set") : name);
}

// The news of a switch or a move; a failed write of the sets file still
// shows over it, since the news would otherwise call the change kept.
void show_news(const EditorSlot& slot, EditorWindow& window, const Report& report, const Around& around) {
  hosts_ui::window::show_editor_news(window, report);
  if (const auto open = std::dynamic_pointer_cast<OpenEditor>(slot.window)) open->tells_not_saved = false;
  tell_whether_saved(slot, around);
}

// The callbacks that change the configuration and then refill. Each one
// marks the change unsaved before it makes it, so that a change to a set
// that has gone since is still written out, unchanged, at the next settle.
struct Wiring {
  std::shared_ptr<EditorSlot> slot;
  Around around;

  void refill() const { tarnwick::refill(*slot, around); }

  void set_chosen(int id) const {
    settle_waiting(around);
    slot->chosen = id < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(id));
    refill();
  }

  void set_added() const {
    if (Editing* editing = editing_in(around)) {
      editing->unsaved = true;
      slot->chosen = editing->configuration.add("");
      editing->settle();
    }
    refill();
  }

  void set_removed(int id) const {
    if (id < 0) return;
    if (Editing* editing = editing_in(around)) {
      editing->unsaved = true;
      const auto wanted = static_cast<std::uint64_t>(id);
      if (auto removed = editing->configuration.remove(wanted)) {
        note("a set was removed in the editor");
        if (slot->chosen == wanted) slot->chosen.reset();
        slot->removed = std::move(removed);
      }
      editing->settle();
    }
    refill();
  }

  void set_reordered(int from, int to) const {
    if (from < 0 || to < 0) return;
    if (Editing* editing = editing_in(around)) {
      editing->unsaved = true;
      if (editing->configuration.move_set_to(static_cast<std::size_t>(from), static_cast<std::size_t>(to)))
        editing->settle();
    }
    refill();
  }

  void entry_reordered(int from, int to) const {
    if (from < 0 || to < 0) return;
    Editing* editing = editing_in(around);
    if (editing && slot->chosen) {
      editing->unsaved = true;
      auto* set = chosen_in(*editing, *slot);
      if (set && set->move_entry_to(static_cast<std::size_t>(from), static_cast<std::size_t>(to)))
        editing->settle();
    }
    refill();
  }

  void entry_moved_to_set(const EditorHandle& handle, int entry, int set_id) const {
    std::optional<std::string> target;
    Editing* editing = editing_in(around);
    if (editing && entry >= 0 && set_id >= 0 && slot->chosen) {
      editing->unsaved = true;
      const auto to = static_cast<std::uint64_t>(set_id);
      if (editing->configuration.move_entry_between(*slot->chosen, static_cast<std::size_t>(entry), to)) {
        if (const auto* set = editing->configuration.by_id(to)) target = set->name;
        editing->settle();
      }
    }
    refill();
    const auto window = handle.window();
    if (window && target) show_news(*slot, *window, Report::saying(moved_to(*target)), around);
  }

  void undo_removal() const {
    auto kept = std::exchange(slot->removed, std::nullopt);
    Editing* editing = editing_in(around);
    if (editing && kept) {
      editing->unsaved = true;
      const std::uint64_t id = kept->set.id;
      if (editing->configuration.put_back(std::move(*kept))) {
        note("a removal was undone");
        slot->chosen = id;
      }
      editing->settle();
    }
    refill();
  }

  void entry_added() const {
    Editing* editing = editing_in(around);
    if (editing && slot->chosen) {
      editing->unsaved = true;
      if (auto* set = chosen_in(*editing, *slot)) set->add_entry("");
      editing->settle();
    }
    refill();
  }

  void entry_toggled(const EditorHandle& handle, int entry) const {
    settle_waiting(around);
    std::optional<std::size_t> set;
    if (const Editing* editing = editing_in(around); editing && slot->chosen && entry >= 0)
      set = position_of(*editing, *slot->chosen);
    // The press road reads and writes the configuration itself.
    std::optional<Report> report;
    if (set) report = around.press(*set, true, static_cast<std::size_t>(entry));
    refill();
    const auto window = handle.window();
    if (window && report) show_news(*slot, *window, *report, around);
  }

  void entry_removed(int entry) const {
    Editing* editing = editing_in(around);
    if (editing && entry >= 0 && slot->chosen) {
      editing->unsaved = true;
      if (auto* set = chosen_in(*editing, *slot)) set->remove_entry(static_cast<std::size_t>(entry));
      editing->settle();
    }
    refill();
  }

  // Typing: the configuration follows every keystroke, the file waits for
  // the field to be left.
  void entry_edited(const EditorHandle& handle, int entry, std::string text) const {
    Editing* editing = editing_in(around);
    if (editing && entry >= 0 && slot->chosen) {
      editing->unsaved = true;
      if (auto* set = chosen_in(*editing, *slot))
        set->change_entry(static_cast<std::size_t>(entry), std::move(text));
    }
    beside_the_typing(handle, *slot, around);
  }

  void name_edited(const EditorHandle& handle, std::string text) const {
    Editing* editing = editing_in(around);
    if (editing && slot->chosen) {
      editing->unsaved = true;
      editing->configuration.rename(*slot->chosen, std::move(text));
    }
    beside_the_typing(handle, *slot, around);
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
    hosts_ui::window::show_editor_news(*open->window(),
                                       Report{not_saved(*editing->not_written), {}, ReportKind::Refused});
    open->tells_not_saved = true;
  } else if (open->tells_not_saved) {
    hosts_ui::window::show_editor_news(*open->window(), std::nullopt);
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
  // it alive: they reach the slot through a weak handle.
  const std::weak_ptr<EditorSlot> weak = slot;
  const auto wired = [weak, around]() -> std::optional<Wiring> {
    if (auto held = weak.lock()) return Wiring{std::move(held), around};
    return std::nullopt;
  };
  const EditorHandle handle(editor);
  EditorWindow& window = *editor;
  window.on_set_chosen([wired](int id) {
    if (const auto wiring = wired()) wiring->set_chosen(id);
  });
  window.on_set_added([wired] {
    if (const auto wiring = wired()) wiring->set_added();
  });
  window.on_set_removed([wired](int id) {
    if (const auto wiring = wired()) wiring->set_removed(id);
  });
  window.on_set_reordered([wired](int from, int to) {
    if (const auto wiring = wired()) wiring->set_reordered(from, to);
  });
  window.on_entry_reordered([wired](int from, int to) {
    if (const auto wiring = wired()) wiring->entry_reordered(from, to);
  });
  window.on_entry_moved_to_set([wired, handle](int entry, int set_id) {
    if (const auto wiring = wired()) wiring->entry_moved_to_set(handle, entry, set_id);
  });
  window.on_undo_removal([wired] {
    if (const auto wiring = wired()) wiring->undo_removal();
  });
  window.on_entry_added([wired] {
    if (const auto wiring = wired()) wiring->entry_added();
  });
  window.on_entry_toggled([wired, handle](int entry) {
    if (const auto wiring = wired()) wiring->entry_toggled(handle, entry);
  });
  window.on_entry_removed([wired](int entry) {
    if (const auto wiring = wired()) wiring->entry_removed(entry);
  });
  window.on_entry_edited([wired, handle](int entry, std::string text) {
    if (const auto wiring = wired()) wiring->entry_edited(handle, entry, std::move(text));
  });
  window.on_name_edited([wired, handle](std::string text) {
    if (const auto wiring = wired()) wiring->name_edited(handle, std::move(text));
  });
  window.on_editing_finished([wired] {
    if (const auto wiring = wired()) wiring->editing_finished();
  });
  window.on_close_requested([wired] {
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
