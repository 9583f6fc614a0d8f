#include "hosts_cli/memory.hpp"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "hosts_base/pages.hpp"

namespace hosts_cli::memory {
namespace {

// More than the largest run needs: a 2 MB sets file, its texts twice over
// and the request.
constexpr std::size_t heap_size = std::size_t{32} << 20;

// Held for the whole run, never touched.
void* volatile short_of_the_edge = nullptr;

}  // namespace

void keep_for_a_short_run() {
  // Large buffers come from the heap too, and nothing is handed back early.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // One allocation as large as the run needs lays the heap out (its start
  // is there already, made before the run began), and stays behind when
  // freed; the whole huge pages inside it are asked for. Where the system
  // declines, pages come one at a time as before.
  // (Held through a volatile, so that the pair is not left out as unused.)
  static void* volatile laid_out = nullptr;
  laid_out = std::malloc(heap_size);
  if (laid_out == nullptr) return;
  std::free(laid_out);
  laid_out = nullptr;
  const auto arena = ::mallinfo2().arena;
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  if (arena == 0 || end < arena) return;
  hosts_base::ask_for_large_pages(reinterpret_cast<void*>(end - arena), arena);
  // The heap starts where the system put it, mostly short of a huge page's
  // edge; what is free there would take the run's first large buffer (the
  // sets file read) in small pages. It is taken and never touched, so the
  // run's allocations begin on the edge.
  const auto first_free = reinterpret_cast<std::uintptr_t>(std::malloc(1));
  std::free(reinterpret_cast<void*>(first_free));
  const std::uintptr_t edge = hosts_base::large_page_edge_from(first_free);
  constexpr std::uintptr_t chunk_overhead = 4 * sizeof(void*);
  if (edge - first_free > chunk_overhead) short_of_the_edge = std::malloc(edge - first_free - chunk_overhead);
}

void keep_for_reading(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) >= large_file_octets)
    keep_for_a_short_run();
}

}  // namespace hosts_cli::memory
