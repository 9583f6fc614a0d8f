#include <malloc.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "hosts_helper/helper.hpp"
#include "hosts_testing/sanitizers.hpp"

namespace {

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

}  // namespace
