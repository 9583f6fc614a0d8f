/*
 * Marks entries that repeat an earlier one, and puts together the text of a file around its
 * managed block. WrittenEntries takes entries in order but looks each up some entries later, so
 * its answers are complete only once repeats has caught up. Rendering writes the block's opening
 * when constructed and its end in finish, unless there is no block and no set to write.
 */
#include "hosts_core/rendering.hpp"

#include "folded.hpp"
#include "hosts_base/pages.hpp"
#include "hosts_core/markup.hpp"

namespace hosts_core::block {

void WrittenEntries::reserve(std::size_t entries) {
  index_.reserve(entries);
  entries_.reserve(entries);
  names_.reserve(entries);
  repeats_.reserve(entries);
}

void WrittenEntries::add(const line::EntryView& entry) {
  std::uint64_t hash = folded::hash_address(entry.address);
  // Each name's hash carries on from the one before, so address, names and their order all count,
  // while letter case does not.
  for (const auto name : entry.names) hash = folded::hash_name(name, hash);
  hash = folded::mix(hash);
  index_.prefetch(hash);
  // The start of the names is the size before they are appended: with three stored, an entry of
  // two names gets start 3 and count 2.
  entries_.push_back(Written{entry.address, static_cast<std::uint32_t>(names_.size()),
                             static_cast<std::uint32_t>(entry.names.size()), hash});
  names_.insert(names_.end(), entry.names.begin(), entry.names.end());
  repeats_.push_back(false);
  if (entries_.size() - taken_ > lookahead) take(static_cast<std::uint32_t>(taken_++));
}

std::vector<bool> WrittenEntries::repeats() && {
  while (taken_ < entries_.size()) take(static_cast<std::uint32_t>(taken_++));
  return std::move(repeats_);
}

void WrittenEntries::take(std::uint32_t position) {
  const Written& entry = entries_[position];
  // Only the first of equal entries is recorded, so A, B, A gives false, false, true.
  const auto found =
      index_.find_or_add(entry.hash, position, [&](std::uint32_t at) { return same(entries_[at], entry); });
  repeats_[position] = found != flat::FlatIndex::none;
}

bool WrittenEntries::same(const Written& a, const Written& b) const {
  if (!(a.address == b.address) || a.name_count != b.name_count) return false;
  for (std::size_t i = 0; i < a.name_count; ++i) {
    if (!folded::same_name(names_[a.first_name + i], names_[b.first_name + i])) return false;
  }
  return true;
}

Rendering::Rendering(const ManagedFile& file, std::size_t sets, std::size_t octets) : file_(file) {
  // Room for the separator and both markers of a new block too.
  const auto& newline = file.newline;
  // Four line endings: up to two for the separator and one after each marker.
  const std::size_t framing =
      2 * newline.size() + markup::opening_marker.size() + markup::closing_marker.size() + 2 * newline.size();
  if (!file.block && sets == 0) {
    // Never create an empty block in a file that has none.
    plain_ = true;
    return;
  }
  out_.reserve(octets + framing);
  hosts_base::ready_to_fill(out_.data(), out_.capacity());
  if (!file.block && !file.before.empty()) {
    // An unfinished last line is ended first, so that the next ending makes an empty line instead
    // of merely closing it.
    if (file.before.back() != '\n') out_ += newline;
    out_ += newline;
  }
  out_ += markup::opening_marker;
  out_ += newline;
}

Rendered Rendering::finish() && {
  Rendered rendered{.before = file_.before, .middle = {}, .after = {}};
  if (plain_) return rendered;
  // The old closing marker line and everything after it stay exactly as they were.
  if (file_.block) {
    rendered.after = file_.after;
  } else {
    out_ += markup::closing_marker;
    out_ += file_.newline;
  }
  rendered.middle = std::move(out_);
  return rendered;
}

std::string Rendered::joined() const {
  std::string whole;
  whole.reserve(size());
  hosts_base::ready_to_fill(whole.data(), whole.capacity());
  for (const auto piece : pieces()) whole += piece;
  return whole;
}

}  // namespace hosts_core::block
