#include "hosts_helper/trimmer.hpp"

#include <malloc.h>

#include <thread>

namespace hosts_helper {

Trimmer& Trimmer::process() {
  // Never destroyed: its thread waits on it until the process ends.
  static Trimmer* const trimmer = new Trimmer(std::chrono::seconds(1));
  return *trimmer;
}

void Trimmer::started() {
  // Started here rather than with the process, so that nothing runs before
  // a fork.
  std::call_once(waiting_, [this] { std::thread([this] { wait_for_quiet(); }).detach(); });
  std::lock_guard guard(lock_);
  ++in_flight_;
  if (in_flight_ > most_in_flight_) most_in_flight_ = in_flight_;
}

void Trimmer::finished() {
  std::unique_lock guard(lock_);
  --in_flight_;
  ++finishes_;
  untrimmed_ = true;
  if (in_flight_ > 0) return;
  if (most_in_flight_ > 1) {
    most_in_flight_ = 0;
    untrimmed_ = false;
    guard.unlock();
    ::malloc_trim(reserve);
    return;
  }
  woken_.notify_one();
}

void Trimmer::wait_for_quiet() {
  std::unique_lock guard(lock_);
  for (;;) {
    woken_.wait(guard, [this] { return untrimmed_ && in_flight_ == 0; });
    const std::uint64_t seen = finishes_;
    // Quiet: nothing started or finished for the whole moment.
    const bool busy = woken_.wait_for(guard, quiet_, [&] { return in_flight_ > 0 || finishes_ != seen; });
    if (busy || !untrimmed_) continue;
    untrimmed_ = false;
    most_in_flight_ = 0;
    guard.unlock();
    ::malloc_trim(reserve);
    guard.lock();
  }
}

}  // namespace hosts_helper
