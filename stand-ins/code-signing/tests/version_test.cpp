/*
 * Pins down how version text is read and ordered: dotted text becomes a list of numbers or
 * nothing, two lists compare number by number, and the short version is taken from property-list
 * text by its key.
 */
#include "code_signing/version.hpp"

#include <gtest/gtest.h>

namespace {

using namespace code_signing;

TEST(DottedNumbers, ReadsOnlyDigitsBetweenSingleDots) {
  EXPECT_EQ(dotted_numbers("0.1"), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(dotted_numbers("12.0.345"), (std::vector<std::uint32_t>{12, 0, 345}));
  EXPECT_EQ(dotted_numbers("999999999"), (std::vector<std::uint32_t>{999999999}));
  // Some of these mark limits: ten digits in one number fail where the nine above pass, and so do
  // seventeen numbers in a row.
  for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.a", "1.2-beta", " 1.2", "+1", "1234567890", "v1",
                          "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17"}) {
    EXPECT_FALSE(dotted_numbers(bad)) << bad;
  }
}

TEST(CompareVersions, ComparesNumberByNumberWithMissingAsZero) {
  const auto v = [](const char* text) { return dotted_numbers(text).value(); };
  EXPECT_EQ(compare_versions(v("0.1"), v("0.1.0")), std::strong_ordering::equal);
  EXPECT_EQ(compare_versions(v("0.0.9"), v("0.1")), std::strong_ordering::less);
  // Ordered as text, 0.10 would come before 0.9; as numbers, 10 is above 9.
  EXPECT_EQ(compare_versions(v("0.10"), v("0.9")), std::strong_ordering::greater);
  EXPECT_EQ(compare_versions(v("1"), v("0.999")), std::strong_ordering::greater);
}

TEST(ShortVersionOf, TakesTheStringAfterTheKey) {
  EXPECT_EQ(short_version_of("<key>CFBundleShortVersionString</key>\n<string> 0.2 </string>"), "0.2");
  EXPECT_FALSE(short_version_of("<key>CFBundleVersion</key><string>0.2</string>"));
  EXPECT_FALSE(short_version_of("<key>CFBundleShortVersionString</key><string></string>"));
}

}  // namespace
