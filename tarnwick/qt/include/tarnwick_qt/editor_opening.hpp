#pragma once
// The editor opens over the cells a start makes, yet the start hands the
// platform's opener to the panel and the status item before those cells
// exist; the opener reaches them through this once they do.

#include <functional>
#include <memory>

#include "tarnwick/start.hpp"

namespace tarnwick_qt {

class EditorOpening {
 public:
  // The opener for the platform: it does nothing until `reach`.
  std::function<void()> opener() const;
  // From now on the opener opens the real editor over these cells.
  void reach(const tarnwick::Started& started) const;

 private:
  std::shared_ptr<std::function<void()>> open_ = std::make_shared<std::function<void()>>();
};

}  // namespace tarnwick_qt
