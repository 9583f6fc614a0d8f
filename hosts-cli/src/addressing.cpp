/*
 * Finds what a typed word refers to among the sets: a set by its name, or an entry line by a host
 * it carries. Each search collects all its matches and reduces them to nothing, one position or
 * several candidates, so an ambiguous word is reported and never settled by order. Positions are
 * indices into the `sets` passed in and hold only while that vector keeps its order.
 */
#include "hosts_cli/addressing.hpp"

#include "hosts_core/line.hpp"

namespace hosts_cli::addressing {
namespace {

// Folds ASCII letters only and ignores the locale; other bytes, such as those of UTF-8 letters,
// must match exactly.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The candidates are texts to show the person, and are used only when there are two or more
// matches.
template <typename Position>
Found<Position> from_matches(const std::vector<Position>& matches, std::vector<std::string> candidates) {
  using F = Found<Position>;
  if (matches.empty()) return F{typename F::Nothing{}};
  if (matches.size() == 1) return F{typename F::One{matches.front()}};
  return F{typename F::Several{std::move(candidates)}};
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> named(const std::vector<std::size_t>& indices, const std::vector<BlockSet>& sets) {
  std::vector<std::string> names;
  names.reserve(indices.size());
  for (const auto i : indices) names.push_back(sets[i].name);
  return names;
}

// With sets "Work" and "work", the word "work" stops in the exact pass with one match, while
// "WORK" reaches the folding pass and fits both. Two sets with exactly the same name are ambiguous
// already in the first pass.
Found<SetAt> find_set(std::string_view word, const std::vector<BlockSet>& sets) {
  // An exact match wins over matches that differ only in case.
  for (const bool fold : {false, true}) {
    std::vector<SetAt> matches;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      if (fold ? equal_ignoring_case(sets[i].name, word) : sets[i].name == word) {
        matches.push_back({i});
        indices.push_back(i);
      }
    }
    if (!matches.empty()) return from_matches(matches, named(indices, sets));
  }
  return {Found<SetAt>::Nothing{}};
}

// Text that cannot be classified, or that is not an entry, carries no host.
bool line_carries(std::string_view text, std::string_view host) {
  const auto line = hosts_core::line::classify(text);
  if (!line) return false;
  const auto* entry = std::get_if<hosts_core::line::Entry>(&*line);
  if (entry == nullptr) return false;
  for (const auto& name : entry->names) {
    if (equal_ignoring_case(name.text(), host)) return true;
  }
  return false;
}

// Looks at the text alone and not at the line's flag, so entries that are switched off are found
// too. The candidates are the names of the sets holding the matches.
Found<LineAt> find_entry(std::string_view host, const std::vector<BlockSet>& sets) {
  std::vector<LineAt> matches;
  std::vector<std::string> candidates;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    for (std::size_t l = 0; l < sets[s].lines.size(); ++l) {
      if (line_carries(sets[s].lines[l].text, host)) {
        matches.push_back({s, l});
        candidates.push_back(sets[s].name);
      }
    }
  }
  return from_matches(matches, std::move(candidates));
}

// Here the set is already known, so the candidates are the matching lines' texts.
Found<LineAt> find_entry_in(std::size_t set, const std::vector<BlockSet>& sets, std::string_view host) {
  if (set >= sets.size()) return {Found<LineAt>::Nothing{}};
  std::vector<LineAt> matches;
  std::vector<std::string> candidates;
  for (std::size_t l = 0; l < sets[set].lines.size(); ++l) {
    if (line_carries(sets[set].lines[l].text, host)) {
      matches.push_back({set, l});
      candidates.push_back(sets[set].lines[l].text);
    }
  }
  return from_matches(matches, std::move(candidates));
}

// Set names come before hosts: a word that fits several sets is ambiguous at once, and the hosts
// are not searched.
Addressed address_word(std::string_view word, const std::vector<BlockSet>& sets) {
  const auto set = find_set(word, sets);
  if (const auto* one = std::get_if<Found<SetAt>::One>(&set.result)) return addressed::Set{one->at.set};
  if (const auto* several = std::get_if<Found<SetAt>::Several>(&set.result)) {
    return addressed::Ambiguous{several->candidates};
  }
  const auto entry = find_entry(word, sets);
  if (const auto* one = std::get_if<Found<LineAt>::One>(&entry.result)) {
    return addressed::Entry{one->at.set, one->at.line};
  }
  if (const auto* several = std::get_if<Found<LineAt>::Several>(&entry.result)) {
    return addressed::Ambiguous{several->candidates};
  }
  std::vector<std::string> names;
  for (const auto& s : sets) names.push_back(s.name);
  return addressed::NotFound{std::move(names)};
}

}  // namespace hosts_cli::addressing
