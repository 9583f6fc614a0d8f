#pragma once
// The lock around the update knowledge. A holder that fails while it holds
// the lock may have left the knowledge half-changed, so the lock is then
// broken for good: whoever takes it next stops the process.

#include <exception>
#include <mutex>

namespace tarnwick {

class UpdatesLock {
 public:
  // Stops the process with "nothing panics holding this" when an earlier
  // holder failed while it held the lock.
  void lock();
  // Breaks the lock when called while the holder's stack is being unwound.
  void unlock();

  bool broken() const { return broken_; }

 private:
  std::mutex mutex_;
  int failures_at_lock_ = 0;
  bool broken_ = false;
};

}  // namespace tarnwick
