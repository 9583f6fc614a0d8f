/*
 * A mutex that marks itself broken when released during an unwinding begun under it, so that later
 * lockers stop.
 */
#include "tarnwick/updates_lock.hpp"

#include "hosts_base/stop.hpp"

namespace tarnwick {

void UpdatesLock::lock() {
  mutex_.lock();
  if (broken_) {
    mutex_.unlock();
    hosts_base::stop("nothing panics holding this");
  }
  failures_at_lock_ = std::uncaught_exceptions();
}

void UpdatesLock::unlock() {
  if (std::uncaught_exceptions() > failures_at_lock_) broken_ = true;
  mutex_.unlock();
}

}  // namespace tarnwick
