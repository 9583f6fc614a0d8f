#pragma once
// Hands the heap's free memory back to the system once the helper is idle,
// all but a reserve for the next request. Large requests are served from the
// heap so that each reuses the memory of the one before instead of touching
// fresh pages; what a burst of them left behind is given back once none is in
// flight: at once after several were in flight together, and after a quiet
// moment after a single one, so that one client's applies in a row keep
// reusing it. The reserve stays mapped: a person's next press, seconds
// later, finds the pages a file of some hundred thousand lines needs, where
// pages mapped afresh cost a fault or a trap each.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace hosts_helper {

class Trimmer {
 public:
  // The most free memory an idle helper keeps at its heap's top.
  static constexpr std::size_t reserve = std::size_t{16} << 20;

  explicit Trimmer(std::chrono::milliseconds quiet) : quiet_(quiet) {}
  Trimmer(const Trimmer&) = delete;
  Trimmer& operator=(const Trimmer&) = delete;

  // The process's own, whose waiting thread starts with its first request.
  static Trimmer& process();

  // Around the serving of one request.
  void started();
  void finished();

 private:
  [[noreturn]] void wait_for_quiet();

  const std::chrono::milliseconds quiet_;
  std::once_flag waiting_;
  std::mutex lock_;
  std::condition_variable woken_;
  std::size_t in_flight_ = 0;
  std::size_t most_in_flight_ = 0;  // since the heap was last trimmed
  std::uint64_t finishes_ = 0;
  bool untrimmed_ = false;
};

}  // namespace hosts_helper
