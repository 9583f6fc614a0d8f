#pragma once
// The registration of the helper, with its two journal lines.

#include <functional>

#include "hosts_registration/standing.hpp"

namespace tarnwick {

// Where the helper stands and the request to register it. The running
// application asks the service manager; tests script the answers.
struct Registration {
  std::function<hosts_registration::standing::Standing()> standing;
  std::function<hosts_registration::standing::Standing()> register_;

  static Registration of_the_system();
};

// Asks to register the helper, journalling the request and the standing
// that followed, and returns that standing.
hosts_registration::standing::Standing register_and_note(const Registration& registration);

}  // namespace tarnwick
