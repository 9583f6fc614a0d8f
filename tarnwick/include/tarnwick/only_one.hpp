#pragma once
// One running application per person. The first start holds a lock in the
// person's support folder for as long as it runs and listens on a socket
// beside it; a later start finds the lock held and asks the running one to
// drop its panel, as opening a running application brings it forward.

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

#include "hosts_base/io.hpp"

namespace tarnwick {

// This start runs: the lock, and the socket other starts ask on (not open
// when it could not be made; then nobody can ask).
struct FirstStart {
  hosts_base::Fd lock;
  hosts_base::Fd listener;
};

// Another start of the same person runs; whether it answered the ask.
struct AnotherRuns {
  bool answered = false;
};

// Could not tell, with why: this start runs on as if it were the first.
struct CannotTell {
  std::string why;
};

using Claim = std::variant<FirstStart, AnotherRuns, CannotTell>;

// Takes the run in the folder, or asks the one that has it, waiting at most
// `patience` for a start that has the lock but does not listen yet.
Claim claim_the_run(const std::filesystem::path& folder,
                    std::chrono::milliseconds patience = std::chrono::milliseconds(5000));

// Takes one ask from the listener. True when a start of the same person
// asked for the panel; it has been told that it is shown.
bool asked_for_the_panel(int listener);

// What a later start prints before it ends.
std::string another_runs_text(const AnotherRuns& other);

}  // namespace tarnwick
