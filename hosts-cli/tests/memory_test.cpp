#include <gtest/gtest.h>

#include <string>

#include "hosts_testing/sanitizers.hpp"
#include "hosts_testing/testing.hpp"

namespace {

// The heap's huge pages begin at its first huge-page edge; the run's first
// large buffer (a sets file of megabytes, read whole) must not start short
// of it, where it would be touched a small page at a time.
TEST(ToolMemory, TheFirstLargeBufferStartsOnAHugePageEdge) {
  if (hosts_testing::heap_is_the_sanitizers) GTEST_SKIP() << "the sanitizers' allocator keeps no heap of its own";
  hosts_testing::TempDir dir;
  ASSERT_EQ(hosts_testing::run_to_file({HEAP_PROBE_PROGRAM}, dir / "said"), 0);
  EXPECT_EQ(hosts_testing::read_file(dir / "said"), "on the edge\n");
}

}  // namespace
