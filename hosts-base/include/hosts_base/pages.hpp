#pragma once
// Large buffers filled once, such as a whole hosts file read or rendered:
// touching each fresh small page of tens of megabytes costs more than
// filling it, so such a buffer asks for large pages before it is filled.

#include <cstddef>
#include <cstdint>

namespace hosts_base {

// The size of one large page, and the first edge of one at or after an address.
inline constexpr std::uintptr_t large_page_octets = std::uintptr_t{2} << 20;
constexpr std::uintptr_t large_page_edge_from(std::uintptr_t address) {
  return (address + large_page_octets - 1) & ~(large_page_octets - 1);
}

// Asks for large pages over the whole large pages inside the buffer, when it
// is large enough for that to matter; where the system declines, nothing
// changes. The buffer's content is left as it is.
void ask_for_large_pages(void* data, std::size_t size);

}  // namespace hosts_base
