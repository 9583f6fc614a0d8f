#pragma once
// How the tool's one short run keeps its memory.

#include <cstdint>
#include <filesystem>

namespace hosts_cli::memory {

// A run reads a sets file of megabytes into tens of thousands of small
// texts and copies them into a request of a megabyte; touching each fresh
// page of that one at a time costs it more than the work. So the heap is
// laid out once, large, in huge pages where the system gives them, and what
// the run frees stays there for its next allocations. Everything goes back
// when the run ends. Call it once, before the run's first large buffer;
// a run that needs none leaves it out, for laying the heap out touches a
// fresh huge page.
void keep_for_a_short_run();

// The same for a run whose large buffers come from reading the file, when
// it is large enough to need them: a small file is read into a few small
// pages, cheaper than the fresh huge page the layout touches.
void keep_for_reading(const std::filesystem::path& file);

// The size from which a file read is worth laying the heap out for.
inline constexpr std::uintmax_t large_file_octets = std::uintmax_t{256} << 10;

}  // namespace hosts_cli::memory
