#pragma once
// Writing a new file one set and one line at a time, for callers that hold
// their sets as views or that have already classified the lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/escaping.hpp"
#include "hosts_core/flat_index.hpp"
#include "hosts_core/markup.hpp"

namespace hosts_core::block {

// Which switched-on entries repeat an earlier one, compared as entry keys
// are: the same address and the same names in the same order, letter case
// aside. A second copy changes nothing for the resolver, so only the first
// is written. Names stay views into the lines, which must outlive this.
class WrittenEntries {
 public:
  // Room for this many entries without growing.
  void reserve(std::size_t entries);

  // Entries are numbered in the order given, from 0.
  void add(const line::EntryView& entry);

  // For every entry given, whether an equal one came before it.
  std::vector<bool> repeats() &&;

 private:
  struct Written {
    address::Address address;
    std::uint32_t first_name = 0;  // in names_
    std::uint32_t name_count = 0;
    std::uint64_t hash = 0;
  };

  // Each entry waits while its slot in the index is fetched, and is looked
  // up once this many have come after it, so that fetches overlap.
  static constexpr std::size_t lookahead = 16;

  void take(std::uint32_t position);
  bool same(const Written& a, const Written& b) const;

  flat::FlatIndex index_;
  std::vector<Written> entries_;
  std::vector<std::string_view> names_;
  std::vector<bool> repeats_;
  std::size_t taken_ = 0;  // entries looked up so far
};

// A new file as the pieces it is written from, in order. The text before
// the block and the text from the old closing marker on stay views into the
// file read, which must outlive this: only the block is new, so a large file
// is never copied whole.
struct Rendered {
  std::string_view before;
  std::string middle;  // the block with its markers, after a separating empty line when new
  std::string_view after;

  std::array<std::string_view, 3> pieces() const { return {before, middle, after}; }
  std::size_t size() const { return before.size() + middle.size() + after.size(); }
  std::string joined() const;
};

// What ManagedFile::render gives, built up piece by piece: the caller names
// each set and passes each line to be written, in order. Lines are written
// as given; leaving out repeated entries is the caller's part.
class Rendering {
 public:
  // sets is how many will come; octets, the octets their headers and lines
  // will take, or a guess, for reserving room once.
  Rendering(const ManagedFile& file, std::size_t sets, std::size_t octets);

  void set(std::string_view name);
  void line(std::string_view text, bool on);

  Rendered finish() &&;

 private:
  const ManagedFile& file_;
  bool plain_ = false;  // no block and no sets: the file stays as it was
  std::string out_;     // the new block
};

// Written here so that a caller's loop over its lines keeps them inline.
inline void Rendering::set(std::string_view name) {
  out_ += markup::set_header_prefix;
  out_ += escaping::escape(name);
  out_ += file_.newline;
}

inline void Rendering::line(std::string_view text, bool on) {
  if (!on) out_ += markup::switched_off_prefix;
  out_ += text;
  out_ += file_.newline;
}

}  // namespace hosts_core::block
