/*
 * Checks how address tokens are read, compared and hashed. Refused tokens are listed with the
 * error they must give, which matters where a token is wrong in more than one way. Accepted tokens
 * are compared with addresses built straight from four octets or eight 16-bit groups, so the
 * parser is not measured against itself. The last test calls the two steps beneath the whole
 * parse, one for dotted IPv4 and one for a run of IPv6 groups.
 */
#include "hosts_core/address.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace {

using hosts_core::address::Address;
using hosts_core::address::AddressError;
using hosts_core::address::groups_of;
using hosts_core::address::parse_v4;
using hosts_core::address::V4;
using hosts_core::address::V6;

struct Refused {
  std::string token;
  AddressError error;
};

TEST(AddressParse, RefusesWithTheFirstReasonThatApplies) {
  const Refused cases[] = {
      {"", AddressError::Missing},
      {"300.1.1.1", AddressError::Invalid},
      {"1.2.3", AddressError::Invalid},
      {"1.2.3.4.5", AddressError::Invalid},
      {"1..2.3", AddressError::Invalid},
      {"1.2.3.", AddressError::Invalid},
      {"1.2.3.1234", AddressError::Invalid},
      {"1.2.3.+4", AddressError::Invalid},
      {"127.0.0.01", AddressError::LeadingZero},
      {"01.300.1.1", AddressError::LeadingZero},  // the first octet decides
      {"300.01.1.1", AddressError::Invalid},
      {"10.0.0.1%en0", AddressError::ZoneWithoutIpv6},
      {"%en0", AddressError::ZoneWithoutIpv6},
      {"fe80::1%", AddressError::Invalid},
      {"1:2:3:4:5:6:7:8:9", AddressError::Invalid},
      {"1:2:3:4:5:6:7", AddressError::Invalid},
      {"1::2::3", AddressError::Invalid},
      {"1:::2", AddressError::Invalid},
      {":::", AddressError::Invalid},
      {":1::", AddressError::Invalid},
      {"1:2:3:4::5:6:7:8", AddressError::Invalid},
      {"12345::", AddressError::Invalid},
      {"g::", AddressError::Invalid},
      {"::ffff:10.0.0.01", AddressError::LeadingZero},
      {"::ffff:10.0.0.256", AddressError::Invalid},
      {"::1.2.3.4:5", AddressError::Invalid},
      // An embedded IPv4 piece may only end the whole address.
      {"1.2.3.4::", AddressError::Invalid},
      {"1.2.3.4::5", AddressError::Invalid},
      {"1:1.2.3.4::", AddressError::Invalid},
      {"1:2:3:4:5:6:7:1.2.3.4", AddressError::Invalid},
  };
  for (const auto& c : cases) {
    const auto parsed = Address::parse(c.token);
    // The test has to stop here when a token is accepted, because error() on an expected that
    // holds a value is undefined.
    ASSERT_FALSE(parsed.has_value()) << c.token;
    EXPECT_EQ(parsed.error(), c.error) << c.token;
  }
}

struct Accepted {
  std::string token;
  Address address;
};

TEST(AddressParse, AcceptsIpv4AndIpv6Forms) {
  const Accepted cases[] = {
      {"0.0.0.0", Address{V4{{0, 0, 0, 0}}}},
      {"127.0.0.1", Address{V4{{127, 0, 0, 1}}}},
      {"255.255.255.255", Address{V4{{255, 255, 255, 255}}}},
      {"::", Address{V6{{0, 0, 0, 0, 0, 0, 0, 0}}}},
      {"::1", Address{V6{{0, 0, 0, 0, 0, 0, 0, 1}}}},
      {"1::", Address{V6{{1, 0, 0, 0, 0, 0, 0, 0}}}},
      {"1:2::7:8", Address{V6{{1, 2, 0, 0, 0, 0, 7, 8}}}},
      {"1:2:3:4:5:6:7::", Address{V6{{1, 2, 3, 4, 5, 6, 7, 0}}}},
      {"1:2:3:4:5:6:7:8", Address{V6{{1, 2, 3, 4, 5, 6, 7, 8}}}},
      {"FE80::aBcD", Address{V6{{0xfe80, 0, 0, 0, 0, 0, 0, 0xabcd}}}},
      {"::ffff:10.0.0.1", Address{V6{{0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001}}}},
      {"1:2:3:4:5:6:1.2.3.4", Address{V6{{1, 2, 3, 4, 5, 6, 0x0102, 0x0304}}}},
      {"fe80::1%en0", Address{V6{{0xfe80, 0, 0, 0, 0, 0, 0, 1}}}},
      {"fe80::1%%", Address{V6{{0xfe80, 0, 0, 0, 0, 0, 0, 1}}}},
  };
  for (const auto& c : cases) {
    const auto parsed = Address::parse(c.token);
    ASSERT_TRUE(parsed.has_value()) << c.token;
    EXPECT_EQ(*parsed, c.address) << c.token;
  }
}

// An IPv4-mapped address stays IPv6 and differs from the IPv4 address inside it, just as the two
// all-zero addresses differ.
TEST(AddressEquality, IgnoresTheZoneButNotTheFamily) {
  EXPECT_EQ(*Address::parse("fe80::1%en0"), *Address::parse("fe80::1"));
  EXPECT_EQ(*Address::parse("fe80::1%en0"), *Address::parse("fe80::1%lo0"));
  EXPECT_NE(*Address::parse("::ffff:127.0.0.1"), *Address::parse("127.0.0.1"));
  EXPECT_NE(*Address::parse("::"), *Address::parse("0.0.0.0"));

  // The hash has to leave out the zone as equality does, or equal addresses could land in
  // different buckets and the lookup would miss.
  std::unordered_set<Address> seen;
  seen.insert(*Address::parse("fe80::1%en0"));
  EXPECT_TRUE(seen.contains(*Address::parse("FE80:0:0:0:0:0:0:1")));
  EXPECT_FALSE(seen.contains(*Address::parse("fe80::2")));
}

TEST(AddressSteps, Ipv4OctetsAndIpv6Groups) {
  EXPECT_EQ(*parse_v4("10.20.30.40"), (std::array<std::uint8_t, 4>{10, 20, 30, 40}));
  // A single 0 is a good octet, so reading goes on to 00 and refuses that.
  EXPECT_EQ(parse_v4("0.00.1.1").error(), AddressError::LeadingZero);
  // An empty text is zero groups and no error, but the empty piece after the colon in "1:" is
  // refused.
  EXPECT_TRUE(groups_of("")->empty());
  EXPECT_EQ(*groups_of("a:1.2.3.4"), (std::vector<std::uint16_t>{0xa, 0x0102, 0x0304}));
  EXPECT_EQ(groups_of("1:").error(), AddressError::Invalid);
  EXPECT_EQ(groups_of("1.2.3.4:1").error(), AddressError::Invalid);
  EXPECT_EQ(groups_of("01.2.3.4").error(), AddressError::LeadingZero);
}

}  // namespace
