#pragma once
// Which clicks on the panel it acts on. A press on a row blocks the panel
// while the helper answers; the clicks the person made meanwhile arrive
// afterwards, on a layout they never saw, and are dropped. So is a click
// within the double-click interval after a press that moved the rows (a
// report appearing or changing height): it was aimed at the old places.
// Times are the desktop's stamps on its input events, in milliseconds.

#include <cstdint>
#include <optional>

namespace hosts_ui::panel {

class ClickGate {
 public:
  // Whether a press stamped at `time` reaches the panel; its release and
  // moves go the same way as the press.
  bool admits(std::uint64_t time) const { return !until_ || time > *until_; }

  // The click stamped at `time` was served in `took` milliseconds; `moved`
  // says whether that moved the rows.
  void served(std::uint64_t time, std::uint64_t took, bool moved, std::uint64_t double_click_interval);

 private:
  std::optional<std::uint64_t> until_;
};

}  // namespace hosts_ui::panel
