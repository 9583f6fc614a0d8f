#include "hosts_base/pages.hpp"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

long minor_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::size_t resident_pages(const char* data, std::size_t size) {
  const std::size_t page = hosts_base::page_octets();
  std::vector<unsigned char> resident((size + page - 1) / page);
  if (::mincore(const_cast<char*>(data), size, resident.data()) != 0) return 0;
  std::size_t count = 0;
  for (const unsigned char r : resident) count += r & 1;
  return count;
}

// Memory the system has not mapped yet, as a heap handed back while idle.
struct Fresh {
  explicit Fresh(std::size_t size) : size(size) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
  }
  ~Fresh() {
    if (data != nullptr) ::munmap(data, size);
  }
  Fresh(const Fresh&) = delete;
  Fresh& operator=(const Fresh&) = delete;
  std::size_t size;
  char* data;
};

// A buffer readied before it is filled has its pages mapped in one go: the
// filling then takes hardly a fault, where it would take one a page.
TEST(ReadyToFill, MapsAFreshBufferSoThatFillingItTakesNoFaultAPage) {
  const std::size_t page = hosts_base::page_octets();
  const std::size_t pages = 256;
  // A buffer left as it is faults as it is filled, a page at a time, where
  // the system maps fresh memory in small pages.
  Fresh plain(pages * page);
  ASSERT_NE(plain.data, nullptr);
  const long plain_before = minor_faults();
  std::memset(plain.data, 'x', plain.size);
  if (minor_faults() - plain_before < static_cast<long>(pages / 2))
    GTEST_SKIP() << "this system maps fresh memory several pages to a fault";

  Fresh fresh(pages * page);
  ASSERT_NE(fresh.data, nullptr);
  ASSERT_EQ(resident_pages(fresh.data, fresh.size), 0u);
  hosts_base::ready_to_fill(fresh.data, fresh.size);
  EXPECT_EQ(resident_pages(fresh.data, fresh.size), pages);
  // (A sanitizer's shadow of the buffer, an eighth of it, may fault still.)
  const long before = minor_faults();
  std::memset(fresh.data, 'x', fresh.size);
  EXPECT_LT(minor_faults() - before, static_cast<long>(pages / 4));
}

// Readying writes nothing: a buffer that holds data, partly mapped and
// starting and ending inside a page, keeps every octet, and what was
// missing reads as zero.
TEST(ReadyToFill, LeavesWhatTheBufferHoldsAsItWas) {
  const std::size_t page = hosts_base::page_octets();
  Fresh fresh(64 * page);
  ASSERT_NE(fresh.data, nullptr);
  for (std::size_t i = 0; i < 64; i += 3) std::memset(fresh.data + i * page, static_cast<int>('a' + i % 26), page);
  const std::vector<char> before(fresh.data, fresh.data + fresh.size);

  hosts_base::ready_to_fill(fresh.data + 100, fresh.size - 200);
  EXPECT_TRUE(std::memcmp(before.data(), fresh.data, fresh.size) == 0);
  EXPECT_EQ(fresh.data[page + 5], '\0');
}

}  // namespace
