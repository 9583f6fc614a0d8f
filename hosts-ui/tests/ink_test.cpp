/*
 * Compares the colour lookup with a hand-kept palette of hex strings, one for the light look and
 * one for the dark. The strings are parsed into Colour values and compared with what the lookup
 * returns by name. A second test compares the names in both tables, so a colour added to or
 * dropped from one alone fails. The last tests pin opacity and unknown names without using the
 * parser.
 */
#include "hosts_ui/ink.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string_view>

namespace {

using hosts_ui::ink::Colour;

// "#rrggbb" (opaque) or "#rrggbbaa", opacity last.
Colour from_hex(std::string_view text) {
  EXPECT_TRUE(text.size() == 7 || text.size() == 9) << text;
  // Reads the two hex digits at the given index. The end check matters because from_chars stops
  // without an error at the first bad character: "1g" would otherwise pass as 1.
  auto pair = [&](std::size_t at) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
    EXPECT_TRUE(error == std::errc{} && end == text.data() + at + 2) << text;
    return static_cast<std::uint8_t>(value);
  };
  // Index 0 is the hash sign, so the pairs start at 1, 3, 5 and 7: "#007aff1a" gives 0x00, 0x7a,
  // 0xff and opacity 0x1a. Seven characters mean fully opaque.
  return {pair(1), pair(3), pair(5), text.size() == 9 ? pair(7) : std::uint8_t{0xff}};
}

struct Expected {
  std::string_view name;
  std::string_view light;
  std::string_view dark;
};

constexpr Expected palette[] = {
    {"accent", "#007aff", "#0a84ff"},
    {"accent_tint", "#007aff1a", "#0a84ff2e"},
    {"danger", "#ff3b30", "#ff453a"},
    {"danger_border", "#ff3b3066", "#ff453a80"},
    {"danger_text", "#b3261e", "#ff8a80"},
    {"danger_strong", "#d70015", "#ffb4ab"},
    {"danger_tint", "#ff3b3014", "#ff453a26"},
    {"caution", "#ff9500", "#ff9f0a"},
    {"caution_title", "#c26a00", "#ffd60a"},
    {"caution_strong", "#b25000", "#ffa726"},
    {"caution_text", "#8a5300", "#ffc46b"},
    {"caution_line", "#8a4b00", "#ffb340"},
    {"caution_tint", "#ff950014", "#ff9f0a26"},
    {"notice_tint", "#ffcc0022", "#ffcc0033"},
    {"text_secondary", "#3c3c4399", "#ebebf599"},
    {"separator", "#0000001a", "#ffffff1f"},
    {"field_border", "#00000014", "#ffffff14"},
    {"text_tertiary", "#3c3c4359", "#ebebf55c"},
    {"hover", "#00000008", "#ffffff0d"},
    {"text", "#000000", "#ffffff"},
    {"white", "#ffffff", "#ffffff"},
    {"success", "#34c759", "#30d158"},
    {"success_strong", "#248a3d", "#30d158"},
    {"success_text", "#1c6b32", "#6ee787"},
    {"success_tint", "#34c75914", "#30d15826"},
    {"text_soft", "#3c3c43cc", "#ebebf5cc"},
    {"pressed", "#00000010", "#ffffff17"},
    {"text_dim", "#3c3c4366", "#ebebf566"},
    {"surface", "#ffffff", "#2c2c2e"},
    {"shadow", "#00000033", "#00000080"},
    {"fill", "#78788033", "#7878804d"},
    {"fill_light", "#78788019", "#78788026"},
    {"neutral_strong", "#8e8e93", "#98989d"},
    {"window_background", "#f2f2f7", "#1c1c1e"},
};

TEST(Ink, EveryColourHasItsValueInBothLooks) {
  for (const Expected& colour : palette) {
    // The lookup returns an optional, and an empty one equals no Colour, so a missing name fails
    // here with its name printed.
    EXPECT_EQ(hosts_ui::ink::colour(colour.name, false), from_hex(colour.light)) << colour.name;
    EXPECT_EQ(hosts_ui::ink::colour(colour.name, true), from_hex(colour.dark)) << colour.name;
  }
}

TEST(Ink, TheTableHoldsEachColourOnce) {
  std::set<std::string_view> names;
  for (const auto& entry : hosts_ui::ink::table) {
    // insert reports false in second when the name is already there, which catches a duplicate
    // that the set comparison below would hide.
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  }
  std::set<std::string_view> expected;
  for (const Expected& colour : palette) expected.insert(colour.name);
  EXPECT_EQ(names, expected);
}

TEST(Ink, OpacityIsTheLastPairAndKeptExactly) {
  // Written as plain bytes, so a mistake in from_hex could not hide one in the table.
  EXPECT_EQ(hosts_ui::ink::colour("notice_tint", false), (Colour{0xff, 0xcc, 0x00, 0x22}));
  EXPECT_EQ(hosts_ui::ink::colour("notice_tint", true), (Colour{0xff, 0xcc, 0x00, 0x33}));
}

TEST(Ink, AnUnknownNameHasNoColour) {
  EXPECT_EQ(hosts_ui::ink::colour("dark", false), std::nullopt);
  EXPECT_EQ(hosts_ui::ink::colour("", true), std::nullopt);
  // Names match by exact case: "accent" exists, "Accent" does not.
  EXPECT_EQ(hosts_ui::ink::colour("Accent", true), std::nullopt);
}

}  // namespace
