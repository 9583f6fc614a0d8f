/*
 * Checks that a text counts as blank when it is empty or holds nothing but white space, Unicode
 * spaces included.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "hosts_core/blank_line.hpp"

namespace {

using hosts_core::block::is_blank;

TEST(BlankLine, EmptyOrOnlyWhiteSpace) {
  struct Case {
    std::string_view text;
    bool blank;
  };
  const std::vector<Case> cases = {
      {"", true},
      {" ", true},
      {"\t \r", true},
      {"\xC2\xA0", true},                   // no-break space
      {" \xE3\x80\x80\xE2\x80\xA8", true},  // ideographic space, line separator
      {"#", false},
      {"127.0.0.1 a.test", false},
      {"  ::1 b.test  ", false},
      {"\xC2\xA9", false},  // a sign, not a space
      {"\xC2\xA0x", false},
      {"\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank(c.text), c.blank) << hosts_base::quoted(c.text);
}

}  // namespace
