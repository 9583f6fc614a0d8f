#include "tarnwick/journal.hpp"

#include <fmt/format.h>

#include "hosts_journal/journal.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_registration/macos.hpp"

namespace tarnwick {

void note(std::string_view text) {
  hosts_journal::note(hosts_paths::journal_file(), text);
}

Registration Registration::of_the_system() {
  return {[] { return hosts_registration::macos::standing(); },
          [] { return hosts_registration::macos::register_(); }};
}

hosts_registration::standing::Standing register_and_note(const Registration& registration) {
  note("asking the system to register the helper");
  const auto after = registration.register_();
  note(fmt::format("after registering, the helper stands {}", hosts_registration::standing::debug(after)));
  return after;
}

}  // namespace tarnwick
