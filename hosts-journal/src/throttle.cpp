#include "hosts_journal/throttle.hpp"

namespace hosts_journal {

Throttle::Verdict Throttle::ask(Clock::time_point now) {
  std::lock_guard guard(lock_);
  if (!started_) {
    started_ = true;
    refilled_ = now;
  }
  if (interval_.count() > 0 && now > refilled_) {
    const auto earned = static_cast<std::size_t>((now - refilled_) / interval_);
    if (earned > 0) {
      tokens_ = earned >= burst_ - tokens_ ? burst_ : tokens_ + earned;
      refilled_ = tokens_ == burst_ ? now : refilled_ + interval_ * static_cast<long>(earned);
    }
  }
  if (tokens_ == 0) {
    ++held_back_;
    return {};
  }
  --tokens_;
  const Verdict verdict{.write = true, .left_out = held_back_};
  held_back_ = 0;
  return verdict;
}

}  // namespace hosts_journal
