#pragma once
// Colours as the window tests compare them: the palette's values, blends
// as the scene graph makes them, and a comparison that allows rounding.

#include <gtest/gtest.h>

#include <QColor>
#include <string_view>

namespace hosts_ui_qt::testing {

// The colour `top` shows when drawn over the opaque colour `beneath`.
QColor over(const QColor& top, const QColor& beneath);
// `colour` with its opacity scaled, as an element's opacity does.
QColor faded(const QColor& colour, double opacity);

// The palette's value of a colour in one look, from the table.
QColor ink(std::string_view name, bool dark);

// Each channel within `tolerance` of the expected colour; opacity ignored.
::testing::AssertionResult near(const QColor& seen, const QColor& wanted, int tolerance = 2);

}  // namespace hosts_ui_qt::testing
