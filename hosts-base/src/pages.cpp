#include "hosts_base/pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace hosts_base {

void ask_for_large_pages(void* data, std::size_t size) {
  constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;
  if (size < 2 * large_page) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = (begin + large_page - 1) & ~(large_page - 1);
  const std::uintptr_t stop = (begin + size) & ~(large_page - 1);
  if (stop > start) (void)::madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE);
}

}  // namespace hosts_base
