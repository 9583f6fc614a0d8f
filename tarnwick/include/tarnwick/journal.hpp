#pragma once
// The application's journal.

#include <string_view>

namespace tarnwick {

// One record in the application's journal.
void note(std::string_view text);
// From now on the records go to standard error only (as a preview keeps
// every file outside the process as it was), or again to the journal too.
void journal_to_standard_error_only(bool only);

}  // namespace tarnwick
