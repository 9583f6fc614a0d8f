#include "hosts_ui/editor.hpp"

#include <fmt/format.h>

#include <string_view>
#include <unordered_map>
#include <utility>

#include "editor_claims.hpp"
#include "hosts_core/blank_line.hpp"
#include "hosts_core/line.hpp"

namespace hosts_ui::editor {

using hosts_config::Configuration;
using hosts_core::block::BlockLine;
using hosts_core::conflict::Conflict;
using hosts_core::conflict::ConflictSet;

namespace {

// The detection knows each set by its identifier in decimal.
std::vector<ConflictSet> conflict_sets(const Configuration& configuration) {
  std::vector<ConflictSet> sets;
  sets.reserve(configuration.sets.size());
  for (const auto& set : configuration.sets) sets.push_back(ConflictSet{std::to_string(set.id), set.lines});
  return sets;
}

// For the detection of the whole configuration, which reads only the lines
// that are on: the others keep their places, empty, so that the line
// numbers stay, and their texts are not copied.
std::vector<ConflictSet> switched_on(const Configuration& configuration) {
  std::vector<ConflictSet> sets;
  sets.reserve(configuration.sets.size());
  for (const auto& set : configuration.sets) {
    ConflictSet copy{std::to_string(set.id), {}};
    copy.lines.reserve(set.lines.size());
    for (const auto& line : set.lines) copy.lines.push_back(line.on ? line : BlockLine{});
    sets.push_back(std::move(copy));
  }
  return sets;
}

std::optional<Conflict> first_taking_part(const std::vector<Conflict>& conflicts, std::string_view set,
                                          std::size_t line_number) {
  for (const auto& conflict : conflicts) {
    for (const auto& party : conflict.parties) {
      if (party.set == set && party.line == line_number) return conflict;
    }
  }
  return std::nullopt;
}

// The line judged as if it were on: flipped in the prepared sets for one
// detection and put back afterwards.
std::optional<Conflict> as_if_on(std::vector<ConflictSet>& sets, std::size_t set, std::size_t position) {
  BlockLine& line = sets[set].lines[position];
  const bool was = std::exchange(line.on, true);
  const auto conflicts = hosts_core::conflict::detect(sets);
  line.on = was;
  return first_taking_part(conflicts, sets[set].name, position + 1);
}

std::string blank_trouble(bool on) {
  return on ? "switched on with nothing in it — this writes a blank line" : "";
}

std::string collision_trouble(std::string_view host) {
  return fmt::format("{} is mapped to another address elsewhere; applying both is refused", host);
}

std::string summary_of(const hosts_config::ConfiguredSet& set) {
  std::size_t on = 0;
  for (const auto& line : set.lines) on += line.on ? 1 : 0;
  return fmt::format("{} of {}", on, set.lines.size());
}

// The first conflict each line of the chosen set takes part in, by line
// number from 1, over the detection of the whole configuration.
std::vector<const Conflict*> first_conflicts(const std::vector<Conflict>& conflicts, std::string_view set,
                                             std::size_t lines) {
  std::vector<const Conflict*> first(lines + 1, nullptr);
  for (const auto& conflict : conflicts) {
    for (const auto& party : conflict.parties) {
      if (party.set == set && party.line <= lines && first[party.line] == nullptr)
        first[party.line] = &conflict;
    }
  }
  return first;
}

bool unique_id(const Configuration& configuration, std::uint64_t id) {
  std::size_t count = 0;
  for (const auto& set : configuration.sets) count += set.id == id ? 1 : 0;
  return count == 1;
}

// The trouble of every line of the chosen set. A line stored on is judged
// exactly as in the detection of the whole configuration, and a line that
// is no entry takes part in no conflict, so only switched-off entries need
// judging as if on: from the index of the switched-on names, rather than
// a detection of their own each. Should two sets share the chosen
// identifier, only the detection can say which of them a party names, and
// each off line gets its own detection after all.
std::vector<EditorEntry> entries_of(const Configuration& configuration, std::size_t chosen,
                                    const std::vector<Conflict>& conflicts, const Claims& claims) {
  const auto& set = configuration.sets[chosen];
  const auto& lines = set.lines;
  const auto first = first_conflicts(conflicts, std::to_string(set.id), lines.size());
  const bool indexed = unique_id(configuration, set.id);
  std::vector<EditorEntry> entries;
  entries.reserve(lines.size());
  for (std::size_t p = 0; p < lines.size(); ++p) {
    const BlockLine& line = lines[p];
    EditorEntry entry{line.text, "", line.on};
    if (hosts_core::block::is_blank(line.text)) {
      entry.trouble = blank_trouble(line.on);
    } else if (auto classified = hosts_core::line::classify(line.text); !classified) {
      entry.trouble = std::move(classified.error().message);
    } else if (std::holds_alternative<hosts_core::line::Entry>(*classified)) {
      if (line.on) {
        if (first[p + 1] != nullptr) entry.trouble = collision_trouble(first[p + 1]->host);
      } else if (indexed) {
        if (const auto host = claims.as_if_on(chosen, p, line.text)) entry.trouble = collision_trouble(*host);
      } else if (const auto found = collides_with(configuration, set.id, p)) {
        entry.trouble = collision_trouble(found->host);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> sentences(const Configuration& configuration,
                                   const std::vector<Conflict>& conflicts) {
  std::unordered_map<std::string, std::size_t> by_id;
  for (std::size_t i = 0; i < configuration.sets.size(); ++i)
    by_id.emplace(std::to_string(configuration.sets[i].id), i);

  std::vector<std::string> said;
  said.reserve(conflicts.size());
  for (const auto& conflict : conflicts) {
    std::string joined;
    std::string previous;
    bool first = true;
    for (const auto& party : conflict.parties) {
      std::string who = party.set;
      if (const auto found = by_id.find(party.set); found != by_id.end()) {
        const auto& name = configuration.sets[found->second].name;
        who = name.empty() ? fmt::format("set {}", found->second + 1) : name;
      }
      std::string text = fmt::format("{} line {}", who, party.line);
      if (!first && text == previous) continue;
      if (!first) joined += " and ";
      joined += text;
      previous = std::move(text);
      first = false;
    }
    said.push_back(fmt::format("{} is claimed by {}", conflict.host, joined));
  }
  return said;
}

}  // namespace

EditorView EditorView::of(const Configuration& configuration, std::optional<std::uint64_t> chosen) {
  EditorView view;
  std::optional<std::size_t> at;
  if (chosen) at = configuration.position_of(*chosen);
  if (at) view.chosen = chosen;

  view.sets.reserve(configuration.sets.size());
  for (std::size_t i = 0; i < configuration.sets.size(); ++i) {
    const auto& set = configuration.sets[i];
    view.sets.push_back(EditorSet{set.name, summary_of(set), set.id, at == i});
  }

  const Claims claims(configuration);
  const auto conflicts = hosts_core::conflict::detect(claims.disputed(configuration));
  if (at) {
    view.chosen_name = configuration.sets[*at].name;
    view.entries = entries_of(configuration, *at, conflicts, claims);
  }
  view.conflicts = sentences(configuration, conflicts);
  return view;
}

EditorView EditorView::refused(std::string reason) {
  EditorView view;
  view.refusal = std::move(reason);
  return view;
}

EditorView EditorView::with_undo(EditorView view, const std::optional<std::string>& removed_name) {
  if (!removed_name) {
    view.undo_note.clear();
  } else if (removed_name->empty()) {
    view.undo_note = "The unnamed set you removed comes back only while this window is open.";
  } else {
    view.undo_note = fmt::format("“{}” comes back only while this window is open. Close it and it is gone.",
                                 *removed_name);
  }
  return view;
}

std::string set_label(const std::string& name) {
  return name.empty() ? std::string("Unnamed set") : name;
}

std::vector<std::string> conflicts_in(const Configuration& configuration) {
  return sentences(configuration, hosts_core::conflict::detect(switched_on(configuration)));
}

std::optional<Conflict> collides_with(const Configuration& configuration, std::uint64_t id,
                                      std::size_t position) {
  const auto at = configuration.position_of(id);
  if (!at || position >= configuration.sets[*at].lines.size()) return std::nullopt;
  auto sets = conflict_sets(configuration);
  return as_if_on(sets, *at, position);
}

std::string trouble_with(const Configuration& configuration, std::uint64_t id, std::size_t position,
                         const BlockLine& line) {
  if (hosts_core::block::is_blank(line.text)) return blank_trouble(line.on);
  if (auto classified = hosts_core::line::classify(line.text); !classified) {
    return std::move(classified.error().message);
  }
  if (const auto found = collides_with(configuration, id, position)) return collision_trouble(found->host);
  return "";
}

}  // namespace hosts_ui::editor
