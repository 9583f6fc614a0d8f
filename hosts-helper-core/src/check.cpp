#include "hosts_helper_core/check.hpp"

#include <fmt/format.h>

#include <charconv>
#include <string>
#include <string_view>

#include "hosts_core/conflict.hpp"
#include "hosts_core/line.hpp"
#include "hosts_core/markup.hpp"

namespace hosts_helper_core::check {

namespace {

using hosts_ipc::Issue;
using hosts_ipc::WireSet;

Issue issue(std::size_t set, std::size_t line, std::string reason) {
  return Issue{.set_index = static_cast<std::uint32_t>(set),
               .line_number = static_cast<std::uint32_t>(line),
               .reason = std::move(reason)};
}

std::size_t request_octets(std::span<const WireSet> sets) {
  std::size_t total = 0;
  for (const auto& set : sets) {
    total += set.name.size();
    for (const auto& line : set.lines) total += line.text.size();
  }
  return total;
}

bool holds_line_break(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A header line carries the name as it stands apart from its line breaks,
// so a marker inside the name would reappear in the file.
bool name_repeats_markup(std::string_view name) {
  return name.find(hosts_core::markup::opening_marker) != std::string_view::npos ||
         name.find(hosts_core::markup::closing_marker) != std::string_view::npos;
}

void check_set(std::size_t index, const WireSet& set, const Limits& limits, std::vector<Issue>& issues) {
  if (set.name.size() > limits.name_octets) {
    issues.push_back(issue(
        index, 0,
        fmt::format("the set's name is {} octets and the limit is {}", set.name.size(), limits.name_octets)));
  }
  if (name_repeats_markup(set.name)) {
    issues.push_back(issue(index, 0, "the set's name repeats the managed block's own markup"));
  }
  std::size_t number = 0;
  for (const auto& line : set.lines) {
    ++number;
    // A line break would write the rest of the text as a line of its own,
    // unchecked even when the line is switched off.
    if (holds_line_break(line.text)) {
      issues.push_back(
          issue(index, number, "the line holds a line break, which would write it as more than one line"));
    } else if (hosts_core::markup::impersonates_markup(line.text)) {
      issues.push_back(issue(index, number, "the line repeats the managed block's own markup"));
    } else if (line.on) {
      auto classified = hosts_core::line::classify(line.text);
      if (!classified) issues.push_back(issue(index, number, std::move(classified.error().message)));
    }
  }
}

std::vector<hosts_core::conflict::ConflictSet> conflict_sets(std::span<const WireSet> sets) {
  std::vector<hosts_core::conflict::ConflictSet> out;
  out.reserve(sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    hosts_core::conflict::ConflictSet set{.name = std::to_string(i), .lines = {}};
    set.lines.reserve(sets[i].lines.size());
    for (const auto& line : sets[i].lines) set.lines.push_back({.text = line.text, .on = line.on});
    out.push_back(std::move(set));
  }
  return out;
}

std::size_t position_of(const std::string& name) {
  std::size_t position = 0;
  std::from_chars(name.data(), name.data() + name.size(), position);
  return position;
}

}  // namespace

std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<Issue>> check(
    std::span<const WireSet> sets, const Limits& limits) {
  if (sets.empty()) return std::vector<hosts_core::block::BlockSet>{};

  const auto octets = request_octets(sets);
  if (octets > limits.request_octets) {
    return std::unexpected(std::vector{issue(
        0, 0, fmt::format("the request is {} octets and the limit is {}", octets, limits.request_octets))});
  }
  if (sets.size() > limits.sets) {
    return std::unexpected(std::vector{issue(
        0, 0, fmt::format("the request carries {} sets and the limit is {}", sets.size(), limits.sets))});
  }

  std::vector<Issue> issues;
  for (std::size_t i = 0; i < sets.size(); ++i) check_set(i, sets[i], limits, issues);

  // Conflicts are looked for also after other issues, so one refusal names them all.
  auto named_by_position = conflict_sets(sets);
  for (const auto& conflict : hosts_core::conflict::detect(named_by_position)) {
    for (const auto& party : conflict.parties) {
      issues.push_back(issue(
          position_of(party.set), party.line,
          fmt::format("{} is mapped to more than one address by the sets being applied", conflict.host)));
    }
  }
  if (!issues.empty()) return std::unexpected(std::move(issues));

  std::vector<hosts_core::block::BlockSet> checked;
  checked.reserve(sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    checked.push_back({.name = sets[i].name, .lines = std::move(named_by_position[i].lines)});
  }
  return checked;
}

}  // namespace hosts_helper_core::check
