#pragma once
// Large buffers filled once, such as a whole hosts file read or rendered:
// touching each fresh small page of tens of megabytes costs more than
// filling it, so such a buffer asks for large pages before it is filled, and
// has the pages it lacks mapped in one call rather than one fault a page.

#include <cstddef>
#include <cstdint>

namespace hosts_base {

// The size of the system's pages.
std::size_t page_octets();

// The size of one large page, and the first edge of one at or after an address.
inline constexpr std::uintptr_t large_page_octets = std::uintptr_t{2} << 20;
constexpr std::uintptr_t large_page_edge_from(std::uintptr_t address) {
  return (address + large_page_octets - 1) & ~(large_page_octets - 1);
}

// Asks for large pages over the whole large pages inside the buffer, when it
// is large enough for that to matter; where the system declines, nothing
// changes. The buffer's content is left as it is.
void ask_for_large_pages(void* data, std::size_t size);

// A buffer about to be filled whole: asks for large pages, then maps those
// of its pages that are not mapped yet, all in one call. A heap handed back
// to the system while the process was idle would otherwise fault its pages
// in one at a time, where each fault costs more than filling the page; pages
// still mapped from the last use cost only the look. Nothing is written to
// the buffer, and where the system declines, the pages come as they are
// touched.
void ready_to_fill(void* data, std::size_t size);

}  // namespace hosts_base
