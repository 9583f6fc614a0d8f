/*
 * Takes the block sets out of a configuration, and gives out the panel's windows only on the
 * thread the handle remembers.
 */
#include "tarnwick/cells.hpp"

namespace tarnwick {

std::vector<BlockSet> sets_of(const Configured& configured) {
  if (const auto* editing = std::get_if<hosts_config::Editing>(&configured)) {
    return editing->configuration.as_sets();
  }
  // A configuration that is not being edited gives no sets.
  return {};
}

std::shared_ptr<hosts_ui::window::PanelWindow> PanelHandle::window() const {
  if (std::this_thread::get_id() != thread_) return nullptr;
  return window_.lock();
}

std::shared_ptr<NativeWindow> PanelHandle::native() const {
  if (std::this_thread::get_id() != thread_) return nullptr;
  return native_.lock();
}

}  // namespace tarnwick
