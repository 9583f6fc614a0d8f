#pragma once
// Keeps a flood of records out of a journal: a burst goes through, then one
// record per interval; the records held back in between are counted, so
// that the next one let through can say how many were left out. Records are
// of kinds, and the first of each kind in an interval is always let through,
// so that a rare record is never hidden behind a flood of another kind. When
// the records held back are followed by a quiet interval, their count is
// handed to the report, if there is one, from a thread of the throttle's own.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace hosts_journal {

class Throttle {
 public:
  using Clock = std::chrono::steady_clock;
  using Report = std::function<void(std::uint64_t left_out)>;

  Throttle(std::size_t burst, Clock::duration interval, Report report = {})
      : burst_(burst), interval_(interval), report_(std::move(report)), tokens_(burst) {}
  Throttle(const Throttle&) = delete;
  Throttle& operator=(const Throttle&) = delete;
  // Stops the reporting thread; what it has not reported yet is dropped.
  ~Throttle();

  struct Verdict {
    bool write = false;
    std::uint64_t left_out = 0;  // held back since the last record let through; 0 unless `write`
  };

  // Whether a record of this kind due at `now` is written. Safe from any
  // thread.
  Verdict ask(std::string_view kind, Clock::time_point now);
  Verdict ask(Clock::time_point now) { return ask({}, now); }

  // The count held back when nothing has been held back for an interval
  // before `now`, taken as reported; 0 otherwise.
  std::uint64_t quiet_since(Clock::time_point now);

 private:
  void report_when_quiet();

  std::mutex lock_;
  std::condition_variable woken_;
  const std::size_t burst_;
  const Clock::duration interval_;
  const Report report_;
  std::size_t tokens_;
  Clock::time_point refilled_{};
  bool started_ = false;
  std::uint64_t held_back_ = 0;
  Clock::time_point last_held_{};
  // When each kind was last let through; a flood of new kinds past this many
  // shares the burst alone.
  static constexpr std::size_t most_kinds = 64;
  std::map<std::string, Clock::time_point, std::less<>> kinds_;
  bool stopping_ = false;
  std::thread reporter_;
};

}  // namespace hosts_journal
