#pragma once
// The native steps the shell takes on the panel's window beyond what the
// toolkit's window port offers. Every step does nothing while the native
// window does not exist yet.

namespace tarnwick {

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual bool exists() const = 0;
  virtual bool is_visible() const = 0;
  // No frame and no taskbar entry, but still a window the person can
  // resize and that takes the keyboard; never a popup that grabs input.
  virtual void looks_frameless_but_is_a_window(float min_width, float min_height) = 0;
  // Top-left corner to (x, y), desktop coordinates in logical points.
  virtual void place(float x, float y) = 0;
  // Moves by a drag's offset, y growing downwards.
  virtual void nudge(float dx, float dy) = 0;
  virtual void above_others(bool above) = 0;
  virtual void bring_forward() = 0;
};

}  // namespace tarnwick
