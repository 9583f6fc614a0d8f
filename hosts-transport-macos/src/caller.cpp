/*
 * Passes on a connection's audit token when it has both a process descriptor and a positive
 * process id, and gives none otherwise.
 */
#include "hosts_transport_macos/caller.hpp"

namespace hosts_transport_macos::caller {

std::optional<code_signing::AuditToken> naming_a_process(
    const std::optional<code_signing::AuditToken>& token) {
  // Zero is a valid descriptor, so only negative ones are turned down.
  if (!token || token->pidfd < 0) return std::nullopt;
  // A token without a process names nobody.
  if (token->pid <= 0) return std::nullopt;
  return token;
}

std::optional<code_signing::AuditToken> audit_token_of(const channel::PeerConnection* connection) {
  if (connection == nullptr) return std::nullopt;
  return naming_a_process(connection->audit_token());
}

}  // namespace hosts_transport_macos::caller
