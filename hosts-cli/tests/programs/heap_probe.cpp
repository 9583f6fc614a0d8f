// Lays out the heap as the tool does and says where its first large buffer
// lands: "on the edge" when it starts at or past the first huge-page edge of
// the heap, else how many octets short of it. With "reading FILE", lays it
// out as a run that reads the file does, and says "not laid out" when the
// heap stayed as small as the C library starts it.

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "hosts_base/pages.hpp"
#include "hosts_cli/memory.hpp"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "reading") {
    hosts_cli::memory::keep_for_reading(argv[2]);
    if (::mallinfo2().arena < hosts_base::large_page_octets) {
      std::puts("not laid out");
      return 0;
    }
  } else {
    hosts_cli::memory::keep_for_a_short_run();
  }
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t start = end - ::mallinfo2().arena;
  const std::uintptr_t edge = hosts_base::large_page_edge_from(start);
  const auto buffer = reinterpret_cast<std::uintptr_t>(std::malloc(hosts_base::large_page_octets));
  if (buffer >= edge) {
    std::puts("on the edge");
  } else {
    std::printf("%ju octets short of the edge\n", static_cast<std::uintmax_t>(edge - buffer));
  }
  return 0;
}
