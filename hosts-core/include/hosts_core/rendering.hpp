#pragma once
// Writing a new file one set and one line at a time, for callers that hold
// their sets as views or that have already classified the lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_core/block.hpp"
#include "hosts_core/entry_view.hpp"
#include "hosts_core/flat_index.hpp"

namespace hosts_core::block {

// The switched-on entries met so far, compared as entry keys are: the same
// address and the same names in the same order, letter case aside. Names
// stay views into the lines, which must outlive this.
class WrittenEntries {
 public:
  // Room for this many entries without growing.
  void reserve(std::size_t entries);

  // False when an equal entry was added before: a second copy changes
  // nothing for the resolver, so only the first is written.
  bool add(const line::EntryView& entry);

 private:
  struct Written {
    address::Address address;
    std::uint32_t first_name = 0;  // in names_
    std::uint32_t name_count = 0;
  };

  bool same(const Written& written, const line::EntryView& entry) const;

  flat::FlatIndex index_;
  std::vector<Written> entries_;
  std::vector<std::string_view> names_;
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

  std::string finish() &&;

 private:
  const ManagedFile& file_;
  bool plain_ = false;  // no block and no sets: the file stays as it was
  std::string out_;
};

}  // namespace hosts_core::block
