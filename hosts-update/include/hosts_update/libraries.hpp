#pragma once
// The HTTPS client and zip libraries are opened the first time the updater
// needs them, so that a program linking the updater starts without loading
// them (and everything they pull in) for commands that never update.

#include <expected>
#include <string>

namespace hosts_update::libraries {

// Opens both libraries the updater needs and finds every function it calls;
// the loader's words for the first library or function that is missing.
// Later calls give the first call's answer.
std::expected<void, std::string> load();

}  // namespace hosts_update::libraries
