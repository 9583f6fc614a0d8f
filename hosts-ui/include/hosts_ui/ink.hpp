#pragma once
// The windows' colour palette: one table of light and dark values, each an
// sRGB colour with its opacity. Every window carries its own instance of the
// palette and its own `dark` flag; this table is what each instance reads.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hosts_ui::ink {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0xff;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Entry {
  std::string_view name;  // the colour's property name, e.g. "accent_tint"
  Colour light;
  Colour dark;
};

// All 34 colours in a fixed order; `white` has the same value in both looks.
extern const std::array<Entry, 34> table;

// The value of a colour by name in the given look, or nothing for an unknown name.
std::optional<Colour> colour(std::string_view name, bool dark);

}  // namespace hosts_ui::ink
