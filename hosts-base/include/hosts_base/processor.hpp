#pragma once
// Work started on a thread of its own to run beside the caller's: on a
// lightly loaded machine the scheduler tends to put a new thread on the
// processor of the thread that started it, where the two then take turns
// instead of running together.

#include <thread>

namespace hosts_base {

// Lets the thread run anywhere it may run now but on the processor the
// caller is on at the moment. Where the caller may run on one processor
// only, or the system declines, nothing changes: the work is the same,
// only perhaps not side by side.
void keep_off_this_processor(std::jthread& thread);

}  // namespace hosts_base
