#include "hosts_helper_core/check.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "hosts_core/entry_view.hpp"
#include "hosts_core/line.hpp"
#include "hosts_core/markup.hpp"
#include "hosts_core/rendering.hpp"
#include "hosts_core/scanner.hpp"
#include "hosts_core/sightings.hpp"
#include "hosts_ipc/size.hpp"

namespace hosts_helper_core::check {

namespace {

using hosts_ipc::Issue;

Issue issue(std::size_t set, std::size_t line, std::string reason) {
  return Issue{.set_index = static_cast<std::uint32_t>(set),
               .line_number = static_cast<std::uint32_t>(line),
               .reason = std::move(reason)};
}

// Each line counts with the line end it is written with, so that the limit
// bounds what is written: empty lines are not free.
using hosts_ipc::request_octets;

// A header line carries the name as it stands apart from its line breaks,
// so a marker inside the name would reappear in the file.
bool name_repeats_markup(std::string_view name) {
  return name.find(hosts_core::markup::opening_marker) != std::string_view::npos ||
         name.find(hosts_core::markup::closing_marker) != std::string_view::npos;
}

// What the lines' one classification also gives the writing of the file:
// which switched-on entries repeat an earlier one and are left out.
struct Repeats {
  hosts_core::block::WrittenEntries written;
  std::vector<std::size_t> entry_lines;  // over all lines, of each switched-on entry
  std::size_t lines = 0;
};

// Each switched-on line is classified once, both for its own issue and for
// the host names it claims.
template <typename Set>
void check_set(std::size_t index, const Set& set, const Limits& limits, std::vector<Issue>& issues,
               hosts_core::line::EntryView& entry, hosts_core::conflict::SightingIndex& sightings,
               Repeats* repeats) {
  using hosts_core::line::Kind;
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
    const std::string_view text = line.text;
    const Kind kind = line.on ? hosts_core::line::classify_view(text, entry) : Kind::Blank;
    // A line the quick classifier took cannot imitate the markup: it looks for it too.
    const bool markup = (!line.on || kind == Kind::Refused) && hosts_core::markup::impersonates_markup(text);
    // A line break would write the rest of the text as a line of its own,
    // unchecked even when the line is switched off.
    if (hosts_core::scanner::holds_line_break(text)) {
      issues.push_back(
          issue(index, number, "the line holds a line break, which would write it as more than one line"));
    } else if (markup) {
      issues.push_back(issue(index, number, "the line repeats the managed block's own markup"));
    } else if (kind == Kind::Refused) {
      issues.push_back(issue(index, number, refusal_reason(text)));
    }
    if (kind == Kind::Entry) sightings.add(index, number, entry.address, entry.names);
    if (repeats && kind == Kind::Entry) {
      repeats->written.add(entry);
      repeats->entry_lines.push_back(repeats->lines);
    }
    if (repeats) ++repeats->lines;
  }
}

// Every issue of the sets as they arrived, owned or as views into their
// message; repeats, when given, is filled for every line.
template <typename Set>
std::vector<Issue> issues_of(std::span<const Set> sets, const Limits& limits, Repeats* repeats) {
  if (sets.empty()) return {};

  const auto octets = request_octets(sets);
  if (octets > limits.request_octets) {
    return std::vector{issue(0, 0, hosts_ipc::request_size_text(octets, limits.request_octets))};
  }
  if (sets.size() > limits.sets) {
    return std::vector{issue(
        0, 0, fmt::format("the request carries {} sets and the limit is {}", sets.size(), limits.sets))};
  }

  std::vector<Issue> issues;
  std::size_t lines = 0;
  for (const auto& set : sets) lines += set.lines.size();
  hosts_core::conflict::SightingIndex sightings;
  sightings.reserve(lines);
  if (repeats) {
    repeats->written.reserve(lines);
    repeats->entry_lines.reserve(lines);
  }
  hosts_core::line::EntryView entry;
  for (std::size_t i = 0; i < sets.size(); ++i)
    check_set(i, sets[i], limits, issues, entry, sightings, repeats);

  // Conflicts are looked for also after other issues, so one refusal names them all.
  for (const auto& clash : sightings.clashes()) {
    for (const auto& party : clash.parties) {
      issues.push_back(
          issue(party.set, party.line,
                fmt::format("{} is mapped to more than one address by the sets being applied", clash.host)));
    }
  }
  return issues;
}

// The sets as they arrived, owned or as views into their message.
template <typename Set>
std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<Issue>> check_sets(
    std::span<const Set> sets, const Limits& limits) {
  auto issues = issues_of(sets, limits, nullptr);
  if (!issues.empty()) return std::unexpected(std::move(issues));

  std::vector<hosts_core::block::BlockSet> checked;
  checked.reserve(sets.size());
  for (const auto& set : sets) {
    hosts_core::block::BlockSet out{.name = std::string(set.name), .lines = {}};
    out.lines.reserve(set.lines.size());
    for (const auto& line : set.lines) out.lines.push_back({.text = std::string(line.text), .on = line.on});
    checked.push_back(std::move(out));
  }
  return checked;
}

}  // namespace

std::string refusal_reason(std::string_view text) {
  auto classified = hosts_core::line::classify(text);
  if (!classified) return std::move(classified.error().message);
  // The two classifiers disagree: a check that cannot say why still refuses.
  return std::string(unconfirmed_line);
}

std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<Issue>> check(
    std::span<const hosts_ipc::WireSet> sets, const Limits& limits) {
  return check_sets(sets, limits);
}

std::expected<std::vector<hosts_core::block::BlockSet>, std::vector<Issue>> check(
    std::span<const hosts_ipc::SetView> sets, const Limits& limits) {
  return check_sets(sets, limits);
}

std::expected<Checked, std::vector<Issue>> check_in_place(std::span<const hosts_ipc::SetView> sets,
                                                          const Limits& limits) {
  Repeats repeats;
  auto issues = issues_of(sets, limits, &repeats);
  if (!issues.empty()) return std::unexpected(std::move(issues));
  Checked checked{.sets = sets, .repeated = std::vector<bool>(repeats.lines)};
  const auto repeated = std::move(repeats.written).repeats();
  for (std::size_t i = 0; i < repeated.size(); ++i) {
    if (repeated[i]) checked.repeated[repeats.entry_lines[i]] = true;
  }
  return checked;
}

hosts_core::block::Rendered render_pieces(const hosts_core::block::ManagedFile& file,
                                          const Checked& checked) {
  const auto newline = file.newline.size();
  std::size_t octets = 0;
  for (const auto& set : checked.sets) {
    // An escaped name is at most twice as long.
    octets += hosts_core::markup::set_header_prefix.size() + 2 * set.name.size() + newline;
    for (const auto& line : set.lines) {
      octets += (line.on ? 0 : hosts_core::markup::switched_off_prefix.size()) + line.text.size() + newline;
    }
  }
  hosts_core::block::Rendering out(file, checked.sets.size(), octets);
  std::size_t at = 0;
  for (const auto& set : checked.sets) {
    out.set(set.name);
    for (const auto& line : set.lines) {
      if (!checked.repeated[at++]) out.line(line.text, line.on);
    }
  }
  return std::move(out).finish();
}

std::string render(const hosts_core::block::ManagedFile& file, const Checked& checked) {
  return render_pieces(file, checked).joined();
}

}  // namespace hosts_helper_core::check
