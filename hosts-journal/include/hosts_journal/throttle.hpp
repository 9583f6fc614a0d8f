#pragma once
// Keeps a flood of like records out of a journal: a burst goes through, then
// one record per interval; the records held back in between are counted, so
// that the next one let through can say how many were left out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace hosts_journal {

class Throttle {
 public:
  using Clock = std::chrono::steady_clock;

  Throttle(std::size_t burst, Clock::duration interval)
      : burst_(burst), interval_(interval), tokens_(burst) {}

  struct Verdict {
    bool write = false;
    std::uint64_t left_out = 0;  // held back since the last record let through; 0 unless `write`
  };

  // Whether a record due at `now` is written. Safe from any thread.
  Verdict ask(Clock::time_point now);

 private:
  std::mutex lock_;
  const std::size_t burst_;
  const Clock::duration interval_;
  std::size_t tokens_;
  Clock::time_point refilled_{};
  bool started_ = false;
  std::uint64_t held_back_ = 0;
};

}  // namespace hosts_journal
