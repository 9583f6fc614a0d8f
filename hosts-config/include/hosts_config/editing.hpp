#pragma once
// The sets file being edited: the configuration, where it is written, and
// whether a change is still waiting to reach the file.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts_config/configuration.hpp"

namespace hosts_config {

struct Editing {
  Configuration configuration;
  std::filesystem::path file;  // the sets file; empty when the sets live only in memory
  // A change waits for the file: from `change`, or a press's states that
  // were not written, until a write succeeds.
  bool unsaved = false;
  // Why the last write of the file failed; none once a write succeeds.
  std::optional<std::string> not_written;

  static Editing held(Configuration configuration);
  // Sets that are only shown and changed, never written anywhere.
  static Editing in_memory(Configuration configuration);

  // The person's change of the configuration, made by `make` on it: it is
  // waiting from before it is made, so that one that finds its set gone
  // since is still written out, unchanged, at the next settle. Gives what
  // `make` gives.
  template <class Make>
  decltype(auto) change(Make&& make) {
    unsaved = true;
    return std::forward<Make>(make)(configuration);
  }

  // Writes the configuration when a change is waiting; true when nothing
  // is waiting any more.
  bool settle();
  // Records a press's states in the file. A waiting change is never called
  // saved unless the file was written with it.
  bool remember(const std::vector<BlockSet>& states);

 private:
  bool write();
};

// Deletes the sets file, the settings file and the application's journal,
// then their folders when they are empty. Failures are collected, not
// stopped at: "path: reason" joined by "; ".
std::expected<void, std::string> forget_what_is_kept_here();

}  // namespace hosts_config
