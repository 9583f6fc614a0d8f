/*
 * Checks which host names are accepted and which reason a refused one gets. Whole-name checks come
 * first, in the order empty, not ASCII, final dot, length; then the parts are judged from left to
 * right. The length and part errors carry the offending size or part, so these are compared too.
 */
#include "hosts_core/hostname.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts_core::hostname::Hostname;
using hosts_core::hostname::HostnameError;

struct Case {
  std::string name;
  HostnameError error;
};

TEST(HostnameParse, RefusesWithTheFirstFailingCheck) {
  const std::string part63(63, 'a');
  const std::string part64(64, 'b');
  // Three parts of 63, three dots and 62 more make 254, one above the limit, with no part too
  // long.
  const std::string long254 = part63 + "." + part63 + "." + part63 + "." + std::string(62, 'c');
  ASSERT_EQ(long254.size(), 254u);
  // The first bad part decides: "-x..y" fails at its hyphen before the empty part is reached.
  // Within a part length goes first, so 64 letters and a hyphen are too long.
  const Case cases[] = {
      {"", HostnameError{HostnameError::Missing{}}},
      {"caf\xc3\xa9.test", HostnameError{HostnameError::NotAscii{}}},
      {"caf\xc3\xa9.", HostnameError{HostnameError::NotAscii{}}},  // ASCII is looked at before the dot
      {"a.test.", HostnameError{HostnameError::EndsWithDot{}}},
      {long254, HostnameError{HostnameError::TooLong{254, 253}}},
      {long254 + ".", HostnameError{HostnameError::EndsWithDot{}}},
      {".a", HostnameError{HostnameError::EmptyPart{}}},
      {"a..b", HostnameError{HostnameError::EmptyPart{}}},
      {part64 + ".test", HostnameError{HostnameError::PartTooLong{part64, 63}}},
      {"-bad", HostnameError{HostnameError::HyphenAtEdge{"-bad"}}},
      {"ok.bad-", HostnameError{HostnameError::HyphenAtEdge{"bad-"}}},
      {"my_host", HostnameError{HostnameError::BadCharacter{"my_host"}}},
      {"a.b*c.d", HostnameError{HostnameError::BadCharacter{"b*c"}}},
      {"-x..y", HostnameError{HostnameError::HyphenAtEdge{"-x"}}},  // parts are looked at in order
      {"x_y..z", HostnameError{HostnameError::BadCharacter{"x_y"}}},
      {part64 + "-", HostnameError{HostnameError::PartTooLong{part64 + "-", 63}}},
  };
  for (const auto& c : cases) {
    const auto parsed = Hostname::parse(c.name);
    ASSERT_FALSE(parsed.has_value()) << c.name;
    EXPECT_EQ(parsed.error(), c.error) << c.name;
  }
}

TEST(HostnameParse, KeepsAcceptedNamesAsTyped) {
  const std::string part63(63, 'a');
  // One letter fewer gives 253, so both limits, 63 for a part and 253 for a name, are reached and
  // still accepted.
  const std::string long253 = part63 + "." + part63 + "." + part63 + "." + std::string(61, 'c');
  ASSERT_EQ(long253.size(), 253u);
  for (const std::string name :
       {"Example.TEST", "localhost", "a", "1", "xn--caf-dma.test", "a-b.c-d", long253.c_str()}) {
    const auto parsed = Hostname::parse(name);
    ASSERT_TRUE(parsed.has_value()) << name;
    // Letter case is kept: Example.TEST must not come back in lower case.
    EXPECT_EQ(parsed->text(), name);
  }
}

}  // namespace
