#include "hosts_core/conflict.hpp"

#include <unordered_map>

#include "hosts_core/line.hpp"

namespace hosts_core::conflict {
namespace {

std::string lowered(const std::string& text) {
  std::string out = text;
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Every sighting of one family becomes a party when the family holds two
// different addresses.
void add_disagreeing(const Record& record, bool v4, std::vector<Party>& parties) {
  const address::Address* first = nullptr;
  bool disagree = false;
  for (const auto& sighting : record.sightings) {
    if (sighting.address.is_v4() != v4) continue;
    if (first == nullptr) {
      first = &sighting.address;
    } else if (!(sighting.address == *first)) {
      disagree = true;
      break;
    }
  }
  if (!disagree) return;
  for (const auto& sighting : record.sightings) {
    if (sighting.address.is_v4() == v4)
      parties.push_back(Party{sighting.set, sighting.line, sighting.address});
  }
}

}  // namespace

std::vector<Conflict> detect(const std::vector<ConflictSet>& sets) {
  std::vector<Record> records;
  std::unordered_map<std::string, std::size_t> index;
  for (const auto& set : sets) {
    for (std::size_t i = 0; i < set.lines.size(); ++i) {
      const auto& line = set.lines[i];
      if (!line.on) continue;
      const auto classified = line::classify_with(line.text, line::octet_limit, line::names_limit);
      if (!classified) continue;
      const auto* entry = std::get_if<line::Entry>(&*classified);
      if (entry == nullptr) continue;
      for (const auto& name : entry->names) {
        const auto [found, created] = index.try_emplace(lowered(name.text()), records.size());
        if (created) records.push_back(Record{name.text(), {}});
        records[found->second].sightings.push_back(Sighting{set.name, i + 1, entry->address});
      }
    }
  }

  std::vector<Conflict> conflicts;
  for (const auto& record : records) {
    std::vector<Party> parties;
    add_disagreeing(record, true, parties);
    add_disagreeing(record, false, parties);
    if (!parties.empty()) conflicts.push_back(Conflict{record.host, std::move(parties)});
  }
  return conflicts;
}

}  // namespace hosts_core::conflict
