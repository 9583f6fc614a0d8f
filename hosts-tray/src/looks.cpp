#include "hosts_tray/looks.hpp"

#include <algorithm>
#include <cmath>

namespace hosts_tray::looks {
namespace {

// Each pixel is sampled this many times across and down.
constexpr int kSamples = 4;

struct Shape {
  // The track: a stadium between two centres on one line, and its radius.
  float left = 0, right = 0, middle = 0, radius = 0;
  float outline = 0;  // the width of the outline of the off look
  float knob_x = 0, knob_radius = 0;
};

float distance_to_track(const Shape& s, float x, float y) {
  const float cx = std::clamp(x, s.left, s.right);
  return std::hypot(x - cx, y - s.middle);
}

bool covered(const Shape& s, bool on, float x, float y) {
  const float to_track = distance_to_track(s, x, y);
  const bool in_knob = std::hypot(x - s.knob_x, y - s.middle) <= s.knob_radius;
  if (on) return to_track <= s.radius && !in_knob;
  const bool in_outline = to_track <= s.radius && to_track > s.radius - s.outline;
  return in_outline || in_knob;
}

}  // namespace

Mask draw_switch(bool on, int side) {
  const float unit = static_cast<float>(side) / 16;
  // A track 14 by 8 at the small size, centred; the knob sits 1 inside one end.
  Shape shape;
  shape.radius = 4 * unit;
  shape.middle = 8 * unit;
  shape.left = 1 * unit + shape.radius;
  shape.right = 15 * unit - shape.radius;
  shape.outline = 1 * unit;
  shape.knob_radius = 2.5f * unit;
  shape.knob_x = on ? shape.right : shape.left;

  Mask mask{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), 0)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
          hits += covered(shape, on, px, py) ? 1 : 0;
        }
      }
      mask.alpha[static_cast<std::size_t>(y * side + x)] =
          static_cast<std::uint8_t>(hits * 255 / (kSamples * kSamples));
    }
  }
  return mask;
}

Look for_state(bool nothing_in_force) {
  const bool on = !nothing_in_force;
  return {draw_switch(on, 16), draw_switch(on, 32), on ? "\u25c9" : "\u25cb"};
}

}  // namespace hosts_tray::looks
