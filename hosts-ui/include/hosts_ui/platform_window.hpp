#pragma once
// The platform window behind one of the application's windows: where it is,
// how large, at which scale, and the native steps the shell takes on it.
// Every step does nothing while the native window does not exist yet.

#include <cstdint>
#include <optional>
#include <string>

namespace hosts_ui::window {

// The toolkit's or the platform's own words for what went wrong.
struct PlatformError {
  std::string text;
  friend bool operator==(const PlatformError&, const PlatformError&) = default;
};

struct PhysicalPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

struct PhysicalSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;

  // The native window's handle, or nothing while it does not exist.
  virtual std::optional<std::uintptr_t> native_handle() const = 0;
  virtual PhysicalPoint position() const = 0;
  virtual PhysicalSize size() const = 0;
  virtual double scale_factor() const = 0;
  // Both in logical points.
  virtual void set_size(double width, double height) = 0;
  virtual void set_position(double x, double y) = 0;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// A length of the window in physical pixels as logical points: divided by
// the window's scale factor, or by 1 where the platform tells none (0 or less).
double logical_length(int physical, const PlatformWindow& window);
LogicalSize logical_extent(const PlatformWindow& window);

}  // namespace hosts_ui::window
