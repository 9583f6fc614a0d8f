#pragma once
// The helper daemon and the login item as the service manager sees them.
// Nothing is cached: every call asks afresh, and none of them stops the
// program where the service manager cannot answer.

#include <expected>
#include <string>

#include "hosts_registration/login.hpp"
#include "hosts_registration/standing.hpp"

namespace hosts_registration::macos {

// The helper daemon's standing.
standing::Standing standing();
// Asks to register the helper daemon (an error is not reported as such) and
// returns the standing read afresh. Named with a trailing underscore because
// `register` is a keyword.
standing::Standing register_();
// Unregisters the helper daemon; the failure text is the service manager's.
std::expected<void, std::string> unregister();

// The login item's state.
login::AtLogin at_login();
// Asks for the login item on or off (an error is not reported as such) and
// returns the state read afresh; the caller compares it with its wish.
login::AtLogin set_at_login(bool wanted_on);

// How the service manager's status codes read: 1 enabled, 2 requires
// approval, and 0 (not registered), 3 (not found) or anything else.
standing::Standing standing_of_status(long status);
login::AtLogin at_login_of_status(long status);

}  // namespace hosts_registration::macos
