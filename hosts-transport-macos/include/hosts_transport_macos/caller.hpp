#pragma once
// Who is calling, as the helper needs it for its caller check.

#include <optional>

#include "code_signing/audit_token.hpp"
#include "hosts_transport_macos/channel.hpp"

namespace hosts_transport_macos::caller {

// The audit token of the message in hand on that connection; none when the
// connection is absent or nobody can vouch for the message.
std::optional<code_signing::AuditToken> audit_token_of(const channel::PeerConnection* connection);

// The token when it names a pinned process, otherwise none.
std::optional<code_signing::AuditToken> naming_a_process(
    const std::optional<code_signing::AuditToken>& token);

}  // namespace hosts_transport_macos::caller
