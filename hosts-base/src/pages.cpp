#include "hosts_base/pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace hosts_base {
namespace {

// Below this a buffer's few faults cost less than the calls that spare them.
constexpr std::size_t worth_readying = std::size_t{64} << 10;

#if defined(MADV_POPULATE_WRITE)
// Maps the pages of [start, stop) that are not there yet, a run of missing
// pages at a time; `mincore` tells which are, for a part of the range at a
// time.
void map_missing(std::uintptr_t start, std::uintptr_t stop) {
  const std::uintptr_t page = page_octets();
  std::array<unsigned char, 1024> resident{};
  std::uintptr_t missing_from = 0;  // start of the current run of missing pages, or 0
  const auto map_run = [&](std::uintptr_t until) {
    if (missing_from != 0)
      (void)::madvise(reinterpret_cast<void*>(missing_from), until - missing_from, MADV_POPULATE_WRITE);
    missing_from = 0;
  };
  for (std::uintptr_t part = start; part < stop;) {
    const std::uintptr_t part_end = std::min(stop, part + resident.size() * page);
    if (::mincore(reinterpret_cast<void*>(part), part_end - part, resident.data()) != 0) return;
    for (std::size_t i = 0; part + i * page < part_end; ++i) {
      const std::uintptr_t at = part + i * page;
      if ((resident[i] & 1) == 0) {
        if (missing_from == 0) missing_from = at;
      } else {
        map_run(at);
      }
    }
    part = part_end;
  }
  map_run(stop);
}
#endif

}  // namespace

std::size_t page_octets() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

void ask_for_large_pages(void* data, std::size_t size) {
  if (size < 2 * large_page_octets) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = large_page_edge_from(begin);
  const std::uintptr_t stop = (begin + size) & ~(large_page_octets - 1);
  if (stop > start) (void)::madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE);
}

void ready_to_fill(void* data, std::size_t size) {
  if (size < worth_readying) return;
  ask_for_large_pages(data, size);
#if defined(MADV_POPULATE_WRITE)
  const std::uintptr_t page = page_octets();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Whole pages only: a page the buffer shares with its neighbours is
  // mapped already, or is faulted as before.
  const std::uintptr_t start = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t stop = (begin + size) & ~(page - 1);
  if (stop > start) map_missing(start, stop);
#endif
}

}  // namespace hosts_base
