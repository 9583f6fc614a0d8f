#pragma once
// The two one-shot modes, looked at before anything else: the login item's
// state (and a change of it), and registering the helper. They build no
// window, read no sets and open no connection.

#include <ostream>

#include "tarnwick/arguments.hpp"
#include "tarnwick/registration.hpp"

namespace tarnwick {

// Runs the mode the arguments ask for and returns true, or returns false
// when they ask for neither.
bool run_mode(const Arguments& arguments, const Registration& registration, std::ostream& out,
              std::ostream& err);

void start_with_system(const Arguments& arguments, std::ostream& out, std::ostream& err);
void register_from_the_command_line(const Registration& registration, std::ostream& out);

}  // namespace tarnwick
