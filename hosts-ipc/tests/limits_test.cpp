// Forged counts must not make the decoders allocate for elements that never
// arrive, and the encoders must refuse what the other side could not decode.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bytes.hpp"
#include "hosts_ipc/codec.hpp"

namespace {

// The largest single allocation made while `watching` is set.
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void note(std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

}  // namespace

// The replaced pair below hands out and takes back malloc's memory, which g++
// cannot see through once the calls are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  note(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace hosts_ipc {
namespace {

class LargestAllocation {
 public:
  LargestAllocation() {
    largest = 0;
    watching = true;
  }
  ~LargestAllocation() { watching = false; }
  std::size_t seen() const { return largest.load(); }
};

// Room for 1024 elements of the largest element type, with some slack for
// the library's own bookkeeping.
constexpr std::size_t allowed = 1024 * sizeof(WireSet) + 4096;

TEST(ForgedCounts, DoNotForceLargeAllocations) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool request;
    DecodeError error;
  };
  const std::vector<Case> cases = {
      {"the most sets and nothing after", hex("00 01 01 04 00 00 00"), true, Truncated{}},
      {"one set over the limit", hex("00 01 01 04 00 00 01"), true, TooLong{}},
      {"the most lines in one set", hex("00 01 01 00 00 00 01 00 00 00 00 04 00 00 00"), true, Truncated{}},
      {"a name of the greatest length", hex("00 01 01 00 00 00 01 04 00 00 00"), true, Truncated{}},
      {"a text of the greatest length", hex("00 01 01 00 00 00 01 00 00 00 00 00 00 00 01 01 04 00 00 00"),
       true, Truncated{}},
      {"the most issues", hex("00 01 03 04 00 00 00"), false, Truncated{}},
      {"a reason of the greatest length", hex("00 01 03 00 00 00 01 00 00 00 00 00 00 00 00 04 00 00 00"),
       false, Truncated{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeError error;
    std::size_t seen = 0;
    {
      LargestAllocation watch;
      if (c.request) {
        const auto decoded = decode_request(c.bytes);
        ASSERT_FALSE(decoded.has_value());
        error = decoded.error();
      } else {
        const auto decoded = decode_response(c.bytes);
        ASSERT_FALSE(decoded.has_value());
        error = decoded.error();
      }
      seen = watch.seen();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_LE(seen, allowed);
  }
}

TEST(ForgedCounts, GrowOnlyAsElementsArrive) {
  // 2000 empty sets behind a count that promises the most; the list holds
  // the sets that arrived and the decode still fails for the missing rest.
  Bytes bytes = hex("00 01 01 04 00 00 00");
  for (int i = 0; i < 2000; ++i) bytes.insert(bytes.end(), 8, 0);
  std::size_t seen = 0;
  {
    LargestAllocation watch;
    const auto decoded = decode_request(bytes);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), DecodeError{Truncated{}});
    seen = watch.seen();
  }
  EXPECT_LE(seen, 4 * 2000 * sizeof(WireSet));
}

using EncoderLimits = ::testing::Test;

TEST(EncoderLimits, StopOnNumbersTheOtherSideWouldRefuse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto above = max_count + 1;
  EXPECT_DEATH(encode_response(Refused{{Issue{above, 0, ""}}}), "above the protocol's limit of 67108864");
  EXPECT_DEATH(encode_response(Refused{{Issue{0, above, ""}}}), "above the protocol's limit of 67108864");
  // The greatest allowed numbers still encode and decode.
  const Response most = Refused{{Issue{max_count, max_count, "r"}}};
  EXPECT_EQ(decode_response(encode_response(most)), most);
}

TEST(EncoderLimits, StopOnTextsTheOtherSideWouldRefuse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string longest(max_count, 'a');
  const std::string too_long(max_count + 1, 'a');
  EXPECT_DEATH(encode_request(Apply{{WireSet{too_long, {}}}}), "a count or length of 67108865");
  EXPECT_DEATH(encode_request(Apply{{WireSet{"", {WireLine{too_long, true}}}}}), "67108865");
  EXPECT_DEATH(encode_response(Refused{{Issue{0, 0, too_long}}}), "67108865");
  const Request at_limit = Apply{{WireSet{longest, {}}}};
  EXPECT_EQ(decode_request(encode_request(at_limit)), at_limit);
}

}  // namespace
}  // namespace hosts_ipc
