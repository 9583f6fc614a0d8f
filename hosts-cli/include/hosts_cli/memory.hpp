#pragma once
// How the tool's one short run keeps its memory.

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

}  // namespace hosts_cli::memory
