/*
 * Writes notes to the journal file, or only through `say` once a process-wide switch is set.
 */
#include "tarnwick/journal.hpp"

#include <atomic>

#include "hosts_journal/journal.hpp"
#include "hosts_paths/paths.hpp"

namespace tarnwick {

namespace {
// Atomic, so the switch can change while other threads write notes.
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

}  // namespace tarnwick
