#pragma once
// The application's shared cells, made once at start-up and captured by the
// window callbacks. Copies of a cell share its contents.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "hosts_config/editing.hpp"
#include "hosts_tray/placement.hpp"
#include "hosts_ui/panel_refill.hpp"
#include "hosts_ui/panel_window.hpp"
#include "hosts_ui/settings.hpp"
#include "hosts_update/state.hpp"
#include "tarnwick/native.hpp"
#include "tarnwick/updates_lock.hpp"

namespace tarnwick {

using hosts_core::block::BlockSet;
using hosts_tray::placement::Size;

// The sets file being edited, or why it was refused.
using Configured = std::variant<hosts_config::Editing, hosts_config::Refusal>;
using ConfigurationCell = std::shared_ptr<Configured>;

// The configuration's sets in file order; none when the file was refused.
std::vector<BlockSet> sets_of(const Configured& configured);

// The panel cells, shared by the panel's window behaviour, its callbacks and
// the observers.
struct PanelCells {
  std::shared_ptr<bool> pinned = std::make_shared<bool>(false);
  std::shared_ptr<bool> just_shown = std::make_shared<bool>(false);
  std::shared_ptr<std::optional<Size>> remembered_size = std::make_shared<std::optional<Size>>();
  std::shared_ptr<std::optional<Size>> applied_size = std::make_shared<std::optional<Size>>();
  // What the panel was last filled with from the sets being edited.
  std::shared_ptr<hosts_ui::window::PanelRefill> filled = std::make_shared<hosts_ui::window::PanelRefill>();
};

// A weak handle of the panel: it gives the panel only on the thread that
// made the handle and only while the panel exists.
class PanelHandle {
 public:
  PanelHandle(const std::shared_ptr<hosts_ui::window::PanelWindow>& window,
              const std::shared_ptr<NativeWindow>& native, PanelCells cells)
      : window_(window), native_(native), cells_(std::move(cells)), thread_(std::this_thread::get_id()) {}

  std::shared_ptr<hosts_ui::window::PanelWindow> window() const;
  std::shared_ptr<NativeWindow> native() const;
  const PanelCells& cells() const { return cells_; }

 private:
  std::weak_ptr<hosts_ui::window::PanelWindow> window_;
  std::weak_ptr<NativeWindow> native_;
  PanelCells cells_;
  std::thread::id thread_;
};

// An editor or settings window while it is open, as far as this shell
// reaches it.
class OpenWindow {
 public:
  virtual ~OpenWindow() = default;
  virtual void dress(bool dark) = 0;
};

struct EditorSlot {
  std::optional<std::uint64_t> chosen;
  std::optional<hosts_config::Removed> removed;
  std::shared_ptr<OpenWindow> window;
  std::optional<Size> size;
};

struct SettingsSlot {
  hosts_ui::settings::RemovalStage removal;
  std::shared_ptr<OpenWindow> window;
  bool removed = false;
};

// Shared with the update threads.
struct UpdatesSlot {
  UpdatesLock lock;
  hosts_update::state::Knowledge knowledge;
  hosts_update::state::OneAtATime one_at_a_time;
};

}  // namespace tarnwick
