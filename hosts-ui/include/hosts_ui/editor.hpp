#pragma once
// What the editor window shows: every set in the left pane, the lines of the
// chosen set with what is wrong with each, the host names that two sets
// claim, the undo note and, for a sets file that could not be read, only the
// reason. Pure computation over the configuration, recomputed after every
// change; nothing is kept between two computations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts_config/configuration.hpp"
#include "hosts_core/block.hpp"
#include "hosts_core/conflict.hpp"

namespace hosts_ui::editor {

struct EditorSet {
  std::string name;     // as stored; may be empty
  std::string summary;  // "{} of {}": lines switched on, all lines (blank ones too)
  std::uint64_t id = 0;
  bool chosen = false;
  friend bool operator==(const EditorSet&, const EditorSet&) = default;
};

struct EditorEntry {
  std::string text;     // as stored
  std::string trouble;  // empty when nothing is wrong
  bool on = false;
  friend bool operator==(const EditorEntry&, const EditorEntry&) = default;
};

struct EditorView {
  std::optional<std::uint64_t> chosen;  // only ever a set that exists
  std::vector<EditorSet> sets;
  std::string chosen_name;
  std::vector<EditorEntry> entries;  // the chosen set's lines, blank ones included
  std::vector<std::string> conflicts;
  std::string refusal;
  std::string undo_note;
  friend bool operator==(const EditorView&, const EditorView&) = default;

  static EditorView of(const hosts_config::Configuration& configuration, std::optional<std::uint64_t> chosen);
  // Nothing but the reason the sets file was refused.
  static EditorView refused(std::string reason);
  // The view with the note for the removed set's name; no name, no note.
  static EditorView with_undo(EditorView view, const std::optional<std::string>& removed_name);
};

// The name a set is shown by, in its row, its drag and the news of a line
// moved to it: its own, or "Unnamed set" when it has none.
std::string set_label(const std::string& name);

// One sentence per host name that switched-on lines map to more than one
// address: "{} is claimed by {}".
std::vector<std::string> conflicts_in(const hosts_config::Configuration& configuration);

// The first conflict that the line at `position` (from 0) of the set `id`
// would take part in if it were switched on.
std::optional<hosts_core::conflict::Conflict> collides_with(const hosts_config::Configuration& configuration,
                                                            std::uint64_t id, std::size_t position);

// What is wrong with that line, or the empty text.
std::string trouble_with(const hosts_config::Configuration& configuration, std::uint64_t id,
                         std::size_t position, const hosts_core::block::BlockLine& line);

}  // namespace hosts_ui::editor
