#pragma once
// The application's journal, and the registration of the helper with its
// two journal lines.

#include <functional>
#include <string_view>

#include "hosts_registration/standing.hpp"

namespace tarnwick {

// One record in the application's journal.
void note(std::string_view text);
// From now on the records go to standard error only (as a preview keeps
// every file outside the process as it was), or again to the journal too.
void journal_to_standard_error_only(bool only);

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
