#include "hosts_transport_macos/caller.hpp"

namespace hosts_transport_macos::caller {

std::optional<code_signing::AuditToken> audit_token_of(const channel::PeerConnection* connection) {
  if (connection == nullptr) return std::nullopt;
  const auto& token = connection->audit_token();
  if (!token || token->pidfd < 0) return std::nullopt;
  // A token without a process names nobody.
  if (token->pid <= 0) return std::nullopt;
  return token;
}

}  // namespace hosts_transport_macos::caller
