#include "hosts_base/pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace hosts_base {

void ask_for_large_pages(void* data, std::size_t size) {
  if (size < 2 * large_page_octets) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = large_page_edge_from(begin);
  const std::uintptr_t stop = (begin + size) & ~(large_page_octets - 1);
  if (stop > start) (void)::madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE);
}

}  // namespace hosts_base
