/*
 * Decides under one lock whether a record may be written: a token bucket earns one token per
 * interval up to the burst, and a kind not written for a whole interval passes even when the
 * bucket is empty. Refusals add to held_back_, and that count is handed out once, by the next
 * permitted ask, by quiet_since or by the reporter thread. The first refusal starts that thread if
 * a report function is set, and the destructor stops and joins it.
 */
#include "hosts_journal/throttle.hpp"

namespace hosts_journal {

Throttle::~Throttle() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  woken_.notify_all();
  if (reporter_.joinable()) reporter_.join();
}

Throttle::Verdict Throttle::ask(std::string_view kind, Clock::time_point now) {
  std::unique_lock guard(lock_);
  if (!started_) {
    started_ = true;
    refilled_ = now;
  }
  if (interval_.count() > 0 && now > refilled_) {
    const auto earned = static_cast<std::size_t>((now - refilled_) / interval_);
    if (earned > 0) {
      // Comparing with the room left keeps the sum from overflowing. A part interval is carried
      // over: after 2.5 intervals two tokens are earned and half an interval still counts.
      tokens_ = earned >= burst_ - tokens_ ? burst_ : tokens_ + earned;
      refilled_ = tokens_ == burst_ ? now : refilled_ + interval_ * static_cast<long>(earned);
    }
  }
  auto seen = kinds_.find(kind);
  const bool first_of_its_kind =
      (seen == kinds_.end() && kinds_.size() < most_kinds) || (seen != kinds_.end() && now - seen->second >= interval_);
  if (tokens_ == 0 && !first_of_its_kind) {
    ++held_back_;
    last_held_ = now;
    if (report_ && !reporter_.joinable()) reporter_ = std::thread([this] { report_when_quiet(); });
    guard.unlock();
    woken_.notify_all();
    return {};
  }
  if (tokens_ > 0) --tokens_;
  if (seen != kinds_.end()) {
    seen->second = now;
  } else if (kinds_.size() < most_kinds) {
    kinds_.emplace(std::string(kind), now);
  }
  const Verdict verdict{.write = true, .left_out = held_back_};
  held_back_ = 0;
  return verdict;
}

std::uint64_t Throttle::quiet_since(Clock::time_point now) {
  std::lock_guard guard(lock_);
  if (held_back_ == 0 || now - last_held_ < interval_) return 0;
  const std::uint64_t count = held_back_;
  held_back_ = 0;
  return count;
}

void Throttle::report_when_quiet() {
  std::unique_lock guard(lock_);
  while (!stopping_) {
    if (held_back_ == 0) {
      woken_.wait(guard);
      continue;
    }
    // Waits out a whole quiet interval after the last record held back.
    if (woken_.wait_until(guard, last_held_ + interval_, [this] { return stopping_; })) break;
    if (held_back_ == 0 || Clock::now() - last_held_ < interval_) continue;
    const std::uint64_t count = held_back_;
    held_back_ = 0;
    // The report runs unlocked, so that ask is not blocked meanwhile.
    guard.unlock();
    report_(count);
    guard.lock();
  }
}

}  // namespace hosts_journal
