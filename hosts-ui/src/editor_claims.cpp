#include "editor_claims.hpp"

#include <algorithm>

#include "hosts_core/entry_view.hpp"

namespace hosts_ui::editor {

namespace {

// Valid host names hold only letters, digits, hyphens and dots, so
// setting the 0x20 bit lowers a letter and changes nothing else.
char lowered(char c) {
  return static_cast<char>(c | 0x20);
}

}  // namespace

std::size_t Claims::Folded::operator()(std::string_view name) const {
  std::size_t h = 1469598103934665603ULL;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(lowered(c))) * 1099511628211ULL;
  return h;
}

bool Claims::Folded::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowered(a[i]) != lowered(b[i])) return false;
  }
  return true;
}

// The same walk as the detection's: switched-on entries in configuration
// order, each of their names in line order.
Claims::Claims(const hosts_config::Configuration& configuration) {
  std::size_t on = 0;
  for (const auto& set : configuration.sets) {
    for (const auto& line : set.lines) on += line.on ? 1 : 0;
  }
  hosts_.reserve(on);
  hosts_core::line::EntryView entry;
  std::size_t order = 0;
  for (std::size_t s = 0; s < configuration.sets.size(); ++s) {
    const auto& lines = configuration.sets[s].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].on ||
          hosts_core::line::classify_view(lines[i].text, entry) != hosts_core::line::Kind::Entry)
        continue;
      lines_.push_back(Claimed{s, i, names_.size(), entry.names.size()});
      for (const auto name : entry.names) {
        auto [at, added] = hosts_.try_emplace(name, Host{name, s, i, order, {}, {}});
        names_.push_back(&at->second);
        ++order;
        Family& family = entry.address.is_v4() ? at->second.v4 : at->second.v6;
        if (!family.first) {
          family.first = entry.address;
        } else if (!(*family.first == entry.address)) {
          family.disagree = true;
        }
      }
    }
  }
}

// A host is in a conflict exactly when the claims of one of its families
// disagree, and every line that names it takes part in deciding how the
// detection reports it: where it was first written, and with which parties.
// The lines that name none of those hosts change nothing in what the
// detection finds, so they are left out, empty in their places.
std::vector<hosts_core::conflict::ConflictSet> Claims::disputed(
    const hosts_config::Configuration& configuration) const {
  std::vector<hosts_core::conflict::ConflictSet> sets;
  sets.reserve(configuration.sets.size());
  for (const auto& set : configuration.sets) sets.push_back({std::to_string(set.id), {}});
  for (const auto& claimed : lines_) {
    const auto first = names_.begin() + static_cast<std::ptrdiff_t>(claimed.first);
    const bool disputed =
        std::any_of(first, first + static_cast<std::ptrdiff_t>(claimed.count),
                    [](const Host* host) { return host->v4.disagree || host->v6.disagree; });
    if (!disputed) continue;
    auto& lines = sets[claimed.set].lines;
    if (lines.size() <= claimed.line) lines.resize(claimed.line + 1);
    lines[claimed.line] = configuration.sets[claimed.set].lines[claimed.line];
  }
  return sets;
}

// Switched on, the line joins a conflict over one of its names exactly
// when that name's claims of the line's family, the line's own included,
// are not all the same address. Of those conflicts the detection lists
// first the one whose host was written first: a host already written
// above the line keeps its place, and one first written by the line
// itself comes after all of those, in the line's order, spelled as there.
std::optional<std::string> Claims::as_if_on(std::size_t set, std::size_t position,
                                            std::string_view text) const {
  hosts_core::line::EntryView entry;
  if (hosts_core::line::classify_view(text, entry) != hosts_core::line::Kind::Entry) return std::nullopt;
  const Host* earliest = nullptr;
  std::optional<std::string_view> first_here;
  for (const auto name : entry.names) {
    const auto found = hosts_.find(name);
    if (found == hosts_.end()) continue;
    const Host& host = found->second;
    const Family& family = entry.address.is_v4() ? host.v4 : host.v6;
    if (!family.first || (!family.disagree && *family.first == entry.address)) continue;
    const bool above = host.set < set || (host.set == set && host.line < position);
    if (!above) {
      if (!first_here) first_here = name;
    } else if (earliest == nullptr || host.order < earliest->order) {
      earliest = &host;
    }
  }
  if (earliest != nullptr) return std::string(earliest->text);
  if (first_here) return std::string(*first_here);
  return std::nullopt;
}

}  // namespace hosts_ui::editor
