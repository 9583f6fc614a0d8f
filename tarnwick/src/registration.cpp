/*
 * Wraps the system's helper registration in a pair of replaceable functions, so that a preview can
 * swap the registering one, and journals the standing before and after an attempt.
 */
#include "tarnwick/registration.hpp"

#include <fmt/format.h>

#include "hosts_registration/macos.hpp"
#include "tarnwick/journal.hpp"

namespace tarnwick {

Registration Registration::of_the_system() {
  return {[] { return hosts_registration::macos::standing(); },
          [] { return hosts_registration::macos::register_(); }};
}

// Asks once, without retrying, and leaves it to the caller to act on the standing returned.
hosts_registration::standing::Standing register_and_note(const Registration& registration) {
  note("asking the system to register the helper");
  const auto after = registration.register_();
  note(fmt::format("after registering, the helper stands {}", hosts_registration::standing::debug(after)));
  return after;
}

}  // namespace tarnwick
