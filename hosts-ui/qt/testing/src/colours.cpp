/*
 * Works out the colours a test should find in a drawn frame, from named inks, opacity and
 * blending, and compares them with what was drawn.
 */
#include "hosts_ui_qt_testing/colours.hpp"

#include <cmath>
#include <cstdlib>

#include "hosts_ui/ink.hpp"

namespace hosts_ui_qt::testing {

// The result is opaque, and the alpha of `beneath` is ignored. White at alpha 128 over black gives
// 255 * 128/255 = 128 in each channel.
QColor over(const QColor& top, const QColor& beneath) {
  const double a = top.alphaF();
  auto mix = [a](int t, int b) { return static_cast<int>(std::lround(t * a + b * (1 - a))); };
  return QColor(mix(top.red(), beneath.red()), mix(top.green(), beneath.green()),
                mix(top.blue(), beneath.blue()));
}

QColor faded(const QColor& colour, double opacity) {
  QColor result = colour;
  result.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
  return result;
}

// An unknown name fails the test without stopping it, and the caller gets a default-made colour.
QColor ink(std::string_view name, bool dark) {
  const auto value = hosts_ui::ink::colour(name, dark);
  if (!value) ADD_FAILURE() << "no colour " << name;
  const auto c = value.value_or(hosts_ui::ink::Colour{});
  return QColor(c.red, c.green, c.blue, c.alpha);
}

::testing::AssertionResult near(const QColor& seen, const QColor& wanted, int tolerance) {
  // Alpha takes no part in the comparison.
  const bool close = std::abs(seen.red() - wanted.red()) <= tolerance &&
                     std::abs(seen.green() - wanted.green()) <= tolerance &&
                     std::abs(seen.blue() - wanted.blue()) <= tolerance;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "saw " << seen.name().toStdString() << ", wanted " << wanted.name().toStdString();
}

}  // namespace hosts_ui_qt::testing
