// The small steps of editing a configuration in memory.

#include <algorithm>
#include <limits>
#include <utility>

#include "hosts_base/stop.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_core/blank_line.hpp"
#include "text.hpp"

namespace hosts_config {
namespace {

// Moves one element to `to`, or to the end when `to` is beyond it.
template <typename T>
bool move_within(std::vector<T>& items, std::size_t from, std::size_t to) {
  // Any false result leaves the list as it was; that covers an index past the end and a move to
  // the place the element already has.
  if (from >= items.size()) return false;
  // The check above has ruled out an empty list, so size() - 1 cannot wrap. With three items, to =
  // 9 gives target 2.
  const std::size_t target = std::min(to, items.size() - 1);
  if (target == from) return false;
  T moving = std::move(items[from]);
  // The target counts places in the finished list, so the element must be out before it goes back
  // in. Moving 0 to 2 in A B C D leaves B C D, then gives B C A D.
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(target), std::move(moving));
  return true;
}

// An empty list gives 0, which leaves any count it is compared with unchanged.
std::uint64_t largest_id(const std::vector<ConfiguredSet>& sets) {
  std::uint64_t largest = 0;
  for (const ConfiguredSet& set : sets) largest = std::max(largest, set.id);
  return largest;
}

// Count, order and on flags are carried over; just the text passes through valid_utf8, so what is
// stored can be written out as UTF-8.
std::vector<BlockLine> valid_lines(const std::vector<BlockLine>& lines) {
  std::vector<BlockLine> out;
  out.reserve(lines.size());
  for (const BlockLine& line : lines) out.push_back(BlockLine{valid_utf8(line.text), line.on});
  return out;
}

}  // namespace

void ConfiguredSet::add_entry(std::string text) {
  text = valid_utf8(std::move(text));
  // A blank line is added switched off. The flag is worked out here, while the text is still
  // whole, because the next line moves it away.
  const bool on = !hosts_core::block::is_blank(text);
  lines.push_back(BlockLine{std::move(text), on});
}

// The on flag stays as it was, even when the new text is blank; add_entry is the one that derives
// it from the text.
bool ConfiguredSet::change_entry(std::size_t line, std::string text) {
  if (line >= lines.size()) return false;
  lines[line].text = valid_utf8(std::move(text));
  return true;
}

bool ConfiguredSet::remove_entry(std::size_t line) {
  if (line >= lines.size()) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
  return true;
}

bool ConfiguredSet::move_entry_to(std::size_t line, std::size_t to) {
  return move_within(lines, line, to);
}

// Identifiers are taken as given. Numbering the unnumbered and refusing repeats happen in the
// parser, not here.
Configuration Configuration::of(std::vector<ConfiguredSet> sets) {
  Configuration configuration;
  for (ConfiguredSet& set : sets) {
    set.name = valid_utf8(std::move(set.name));
    set.lines = valid_lines(set.lines);
  }
  // This has to run before the sets are moved out of the parameter on the next line.
  configuration.highest_id = largest_id(sets);
  configuration.sets = std::move(sets);
  return configuration;
}

// Takes the larger of the count and the identifiers present, as a set may hold one the count has
// not met. The count outlasts removal: after set 7 is removed, the next identifier is still 8.
std::uint64_t Configuration::next_id() {
  const std::uint64_t largest = std::max(highest_id, largest_id(sets));
  // One more than the largest value would wrap to 0, which the parser treats as unnumbered.
  if (largest == std::numeric_limits<std::uint64_t>::max()) hosts_base::stop("set identifiers ran out");
  highest_id = largest + 1;
  return highest_id;
}

std::uint64_t Configuration::add(std::string name) {
  const std::uint64_t id = next_id();
  sets.push_back(ConfiguredSet{valid_utf8(std::move(name)), {}, id});
  return id;
}

// The index goes along with the set so that put_back can restore its place. The count of
// identifiers is not lowered.
std::optional<Removed> Configuration::remove(std::uint64_t id) {
  const auto at = position_of(id);
  if (!at) return std::nullopt;
  Removed removed{std::move(sets[*at]), *at};
  sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(*at));
  return removed;
}

bool Configuration::put_back(Removed removed) {
  // A set with the same identifier already present is a refusal, so putting the same removal back
  // twice adds it once.
  if (by_id(removed.set.id) != nullptr) return false;
  // Other sets may have gone since the removal, so an index beyond the end becomes the end.
  const std::size_t at = std::min(removed.index, sets.size());
  // Its identifier was issued before; keep the count from ever reissuing it.
  highest_id = std::max(highest_id, removed.set.id);
  sets.insert(sets.begin() + static_cast<std::ptrdiff_t>(at), std::move(removed.set));
  return true;
}

bool Configuration::rename(std::uint64_t id, std::string name) {
  ConfiguredSet* set = by_id_mut(id);
  if (set == nullptr) return false;
  set->name = valid_utf8(std::move(name));
  return true;
}

bool Configuration::move_set_to(std::size_t from, std::size_t to) {
  return move_within(sets, from, to);
}

// The entry lands at the end of the target with its on flag. Both pointers stay valid because only
// the sets' lines change, not the list of sets.
bool Configuration::move_entry_between(std::uint64_t from, std::size_t line, std::uint64_t to) {
  if (from == to) return false;
  ConfiguredSet* source = by_id_mut(from);
  ConfiguredSet* target = by_id_mut(to);
  if (source == nullptr || target == nullptr || line >= source->lines.size()) return false;
  target->lines.push_back(std::move(source->lines[line]));
  source->lines.erase(source->lines.begin() + static_cast<std::ptrdiff_t>(line));
  return true;
}

std::optional<std::size_t> Configuration::position_of(std::uint64_t id) const {
  for (std::size_t at = 0; at < sets.size(); ++at) {
    if (sets[at].id == id) return at;
  }
  return std::nullopt;
}

const ConfiguredSet* Configuration::by_id(std::uint64_t id) const {
  const auto at = position_of(id);
  return at ? &sets[*at] : nullptr;
}

// Dropping const is sound because this method is itself not const, so the set it reaches is not
// either.
ConfiguredSet* Configuration::by_id_mut(std::uint64_t id) {
  return const_cast<ConfiguredSet*>(std::as_const(*this).by_id(id));
}

bool Configuration::take_from(const std::vector<BlockSet>& states) {
  // Everything is compared before anything is assigned, so a mismatch leaves the configuration
  // untouched. Sets are matched by position, name and number of lines; the texts may differ and
  // are taken over too.
  if (states.size() != sets.size()) return false;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (states[i].name != sets[i].name || states[i].lines.size() != sets[i].lines.size()) return false;
  }
  for (std::size_t i = 0; i < sets.size(); ++i) sets[i].lines = valid_lines(states[i].lines);
  return true;
}

bool Configuration::remember_to(const std::vector<BlockSet>& states, const std::filesystem::path& path) {
  // States that already match count as success without touching the file. Otherwise memory changes
  // first, and keeps the new states even when the write fails.
  if (as_sets() == states) return true;
  if (!take_from(states)) return false;
  return write_to(path);
}

}  // namespace hosts_config
