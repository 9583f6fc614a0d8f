#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "hosts_helper/helper.hpp"
#include "hosts_helper/trimmer.hpp"
#include "hosts_testing/sanitizers.hpp"

namespace {

using hosts_helper::Trimmer;

constexpr std::size_t mib = std::size_t{1} << 20;

std::size_t resident_octets() {
  std::size_t pages = 0;
  std::size_t resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A request's large buffer, written whole and freed, as a served request
// leaves it.
void serve_a_large_request() {
  constexpr std::size_t size = 64 * mib;
  auto* buffer = static_cast<volatile char*>(std::malloc(size));
  ASSERT_NE(buffer, nullptr);
  for (std::size_t at = 0; at < size; at += 4096) buffer[at] = 1;
  std::free(const_cast<char*>(buffer));
}

// A hosts file of a million lines is read whole into one buffer of about
// 44 MB, past the largest size the heap otherwise takes: mapped afresh on
// every apply, its pages would be touched for the first time every time.
TEST(HelperProcess, EvenTheLargestBuffersComeFromTheHeapAndStayForTheNext) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator ignores the heap's settings";
  hosts_helper::prepare_process();
  constexpr std::size_t size = std::size_t{64} << 20;
  const auto mapped_before = ::mallinfo2().hblkhd;
  auto* first = static_cast<volatile char*>(std::malloc(size));
  ASSERT_NE(first, nullptr);
  first[0] = 1;
  first[size - 1] = 1;
  EXPECT_EQ(::mallinfo2().hblkhd, mapped_before) << "the buffer was mapped apart from the heap";
  EXPECT_GE(::mallinfo2().arena, size);
  std::free(const_cast<char*>(first));
  // Freed, it stays in the heap until the helper is idle.
  EXPECT_GE(::mallinfo2().fordblks, size);
}

// What a request left in the heap is given back once the helper is idle,
// after a quiet moment for a single request and at once after a burst; in
// both, a reserve stays mapped for the next request.
TEST(HelperProcess, AnIdleHelperHandsBackItsHeapButForAReserveForTheNextRequest) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator ignores the heap's settings";
  hosts_helper::prepare_process();
  // Its thread waits on it for good, so it is never destroyed.
  static Trimmer* const trimmer = new Trimmer(std::chrono::milliseconds(50));

  const auto expect_the_reserve_kept = [&](std::size_t resident_with_the_buffer) {
    const std::size_t kept = ::mallinfo2().keepcost;
    EXPECT_GE(kept, Trimmer::reserve);
    EXPECT_LE(kept, Trimmer::reserve + mib);
    const std::size_t handed_back = resident_with_the_buffer - resident_octets();
    EXPECT_GE(handed_back, 64 * mib - Trimmer::reserve - 4 * mib);
    EXPECT_LE(handed_back, 64 * mib - Trimmer::reserve + 4 * mib) << "the reserve was handed back too";
  };

  {
    SCOPED_TRACE("one request, then a quiet moment");
    serve_a_large_request();
    const std::size_t resident = resident_octets();
    ASSERT_GE(::mallinfo2().keepcost, 64 * mib);
    trimmer->started();
    trimmer->finished();
    for (int i = 0; i < 200 && ::mallinfo2().keepcost >= 64 * mib; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    expect_the_reserve_kept(resident);
  }
  {
    SCOPED_TRACE("two requests in flight together");
    serve_a_large_request();
    const std::size_t resident = resident_octets();
    trimmer->started();
    trimmer->started();
    trimmer->finished();
    EXPECT_GE(::mallinfo2().keepcost, 64 * mib) << "handed back while a request was in flight";
    trimmer->finished();
    expect_the_reserve_kept(resident);
  }
}

}  // namespace
