#include "tarnwick/journal.hpp"

#include <atomic>

#include <fmt/format.h>

#include "hosts_journal/journal.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_registration/macos.hpp"

namespace tarnwick {

namespace {
std::atomic<bool> only_standard_error{false};
}  // namespace

void note(std::string_view text) {
  if (only_standard_error.load()) {
    hosts_journal::say(text);
    return;
  }
  hosts_journal::note(hosts_paths::journal_file(), text);
}

void journal_to_standard_error_only(bool only) {
  only_standard_error.store(only);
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
