/*
 * Takes the caller's current processor out of the thread's own affinity mask, and leaves the mask
 * alone when that processor is unknown, not in it or the only one there.
 */
#include "hosts_base/processor.hpp"

#include <pthread.h>
#include <sched.h>

namespace hosts_base {

void keep_off_this_processor(std::jthread& thread) {
  if (!thread.joinable()) return;
  const int here = ::sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE) return;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::pthread_getaffinity_np(thread.native_handle(), sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(here, &allowed);
  (void)::pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

}  // namespace hosts_base
