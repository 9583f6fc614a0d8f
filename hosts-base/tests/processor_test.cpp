#include "hosts_base/processor.hpp"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

std::vector<int> processors_of(pthread_t thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::pthread_getaffinity_np(thread, sizeof set, &set) != 0) return {};
  std::vector<int> out;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
  return out;
}

// Runs `body` on a thread of its own held to the given processors.
void on_processors(const std::vector<int>& processors, const std::function<void()>& body) {
  std::jthread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors) CPU_SET(cpu, &set);
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof set, &set), 0);
    body();
  });
}

// A thread started to run beside its starter: allowed what the starter is,
// less the processor the starter ran on; where that would leave it nowhere,
// as it was.
TEST(KeepOffThisProcessor, LeavesOutTheStartersProcessorAlone) {
  const std::vector<int> mine = processors_of(::pthread_self());
  if (mine.size() < 2) GTEST_SKIP() << "this machine lets the tests run on one processor only";
  on_processors({mine[0], mine[1]}, [&] {
    std::promise<void> go;
    std::jthread worker([ready = go.get_future()]() mutable { ready.wait(); });
    const int before = ::sched_getcpu();
    hosts_base::keep_off_this_processor(worker);
    const int after = ::sched_getcpu();
    const std::vector<int> left = processors_of(worker.native_handle());
    go.set_value();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0] == mine[0] || left[0] == mine[1]);
    // Unless the starter moved meanwhile, the one left out is where it ran.
    if (before == after) {
      EXPECT_NE(left[0], before);
    }
  });
  on_processors({mine[0]}, [&] {
    std::promise<void> go;
    std::jthread worker([ready = go.get_future()]() mutable { ready.wait(); });
    hosts_base::keep_off_this_processor(worker);
    const std::vector<int> left = processors_of(worker.native_handle());
    go.set_value();
    EXPECT_EQ(left, std::vector<int>{mine[0]});
  });
  std::jthread none;
  hosts_base::keep_off_this_processor(none);  // nothing to keep off: no effect
  EXPECT_FALSE(none.joinable());
}

}  // namespace
