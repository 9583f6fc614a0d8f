#pragma once
// A hash table of positions in a list the caller keeps: the caller hashes
// and compares its own keys, the table only finds them. One flat array, so
// that filling it costs no allocation per key.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hosts_core::flat {

class FlatIndex {
 public:
  static constexpr std::uint32_t none = UINT32_MAX;

  // Room for this many keys without growing.
  void reserve(std::size_t keys) {
    std::size_t size = 16;
    while (size < keys * 2) size *= 2;
    if (size > slots_.size()) rebuild(size);
  }

  // Starts loading where find_or_add will look first for this hash, so that
  // a caller that knows its next keys early waits for memory less.
  void prefetch(std::uint64_t hash) const {
    if (slots_.empty()) return;
    __builtin_prefetch(&slots_[tag_of(hash) & (slots_.size() - 1)]);
  }

  // The position stored under a key that same(position) finds equal to the
  // one hashed; without one, stores position under the hash and gives none.
  template <typename Same>
  std::uint32_t find_or_add(std::uint64_t hash, std::uint32_t position, Same&& same) {
    if ((count_ + 1) * 2 > slots_.size()) rebuild(std::max<std::size_t>(16, slots_.size() * 2));
    const auto tag = tag_of(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.position == none) {
        slot = Slot{tag, position};
        ++count_;
        return none;
      }
      if (slot.tag == tag && same(slot.position)) return slot.position;
    }
  }

 private:
  static std::uint32_t tag_of(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }

  // Only 32 bits of the hash are kept, both to place a key and to pass over
  // most others without asking the caller: half the room of a full hash.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t position = none;
  };

  // At most half full, so probes stay short.
  void rebuild(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = size - 1;
    for (const auto& slot : old) {
      if (slot.position == none) continue;
      std::size_t at = slot.tag & mask;
      while (slots_[at].position != none) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace hosts_core::flat
