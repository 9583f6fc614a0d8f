/*
 * Finds host names that switched-on lines give differing addresses within one address family. For
 * each such line that classifies as an entry, detect hands the names to a SightingIndex, which
 * keeps one Host per name and links its further sightings through later_ by position. Names pass
 * through a ring of waiting lookups on their way in, so clashes empties that ring before it reads
 * any result.
 */
#include "hosts_core/conflict.hpp"

#include "folded.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/sightings.hpp"

namespace hosts_core::conflict {

void SightingIndex::reserve(std::size_t names) {
  index_.reserve(names);
  hosts_.reserve(names);
}

// Each name waits in a short queue while its slot is fetched, and is taken
// in when the queue is full: the index is filled in the order given, as if
// every name went in at once, but several fetches are under way together.
void SightingIndex::add(std::size_t set, std::size_t line, const address::Address& address,
                        std::span<const std::string_view> names) {
  for (const auto name : names) {
    Waiting next{
        .hash = folded::mix(folded::hash_name(name, 0)), .name = name, .seen = Seen{set, line, address}};
    index_.prefetch(next.hash);
    if (waiting_count_ < lookahead) {
      // The free slot lies waiting_count_ places past the oldest name, wrapping at the end: with a
      // first of 2 and a count of 3, it is slot 5 modulo lookahead.
      waiting_[(waiting_first_ + waiting_count_++) % lookahead] = next;
      continue;
    }
    // The oldest name must be taken in before its slot is overwritten. The count stays at
    // lookahead, and only the start of the ring moves on.
    take(waiting_[waiting_first_]);
    waiting_[waiting_first_] = next;
    waiting_first_ = (waiting_first_ + 1) % lookahead;
  }
}

void SightingIndex::take(const Waiting& waiting) {
  const auto name = waiting.name;
  const auto& address = waiting.seen.address;
  const auto position = static_cast<std::uint32_t>(hosts_.size());
  const auto found = index_.find_or_add(
      waiting.hash, position, [&](std::uint32_t at) { return folded::same_name(hosts_[at].text, name); });
  // A result of none means the index has just recorded position for this name, so the host must be
  // appended at once for that position to be right.
  if (found == none) {
    hosts_.push_back(Host{.text = name, .first = waiting.seen});
    return;
  }
  Host& host = hosts_[found];
  const auto added = static_cast<std::uint32_t>(later_.size());
  later_.push_back(Later{waiting.seen, none});
  if (host.last == none) {
    host.later = added;
  } else {
    later_[host.last].next = added;
  }
  host.last = added;

  // Compared with the first claim of the same family only: a family
  // disagrees when any of its claims differs from its first.
  const address::Address* first = nullptr;
  if (host.first.address.is_v4() == address.is_v4()) {
    first = &host.first.address;
  } else if (host.other_family == none) {
    host.other_family = added;
  } else {
    first = &later_[host.other_family].seen.address;
  }
  if (first != nullptr && !(address == *first))
    (address.is_v4() ? host.disagree_v4 : host.disagree_v6) = true;
}

std::vector<SightingIndex::Clash> SightingIndex::clashes() {
  for (; waiting_count_ > 0; --waiting_count_) {
    take(waiting_[waiting_first_]);
    waiting_first_ = (waiting_first_ + 1) % lookahead;
  }
  std::vector<Clash> found;
  for (const auto& host : hosts_) {
    if (!host.disagree_v4 && !host.disagree_v6) continue;
    Clash clash{host.text, {}};
    // A name that disagrees in both families yields one clash, its IPv4 parties before its IPv6
    // ones. Sightings that agree with the first are listed too.
    for (const bool v4 : {true, false}) {
      if (!(v4 ? host.disagree_v4 : host.disagree_v6)) continue;
      if (host.first.address.is_v4() == v4) clash.parties.push_back(host.first);
      for (auto at = host.later; at != none; at = later_[at].next) {
        if (later_[at].seen.address.is_v4() == v4) clash.parties.push_back(later_[at].seen);
      }
    }
    found.push_back(std::move(clash));
  }
  return found;
}

std::vector<Conflict> detect(const std::vector<ConflictSet>& sets) {
  std::size_t on = 0;
  for (const auto& set : sets) {
    for (const auto& line : set.lines) on += line.on ? 1 : 0;
  }
  SightingIndex index;
  index.reserve(on);
  line::EntryView entry;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const auto& lines = sets[s].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].on) continue;
      // Lines that are blank, comments or refused add nothing, and line numbers count from one
      // within their set.
      if (line::classify_view(lines[i].text, entry, line::octet_limit, line::names_limit) ==
          line::Kind::Entry)
        index.add(s, i + 1, entry.address, entry.names);
    }
  }

  std::vector<Conflict> conflicts;
  for (const auto& clash : index.clashes()) {
    Conflict conflict{std::string(clash.host), {}};
    conflict.parties.reserve(clash.parties.size());
    for (const auto& seen : clash.parties) {
      conflict.parties.push_back(Party{sets[seen.set].name, seen.line, seen.address});
    }
    conflicts.push_back(std::move(conflict));
  }
  return conflicts;
}

}  // namespace hosts_core::conflict
