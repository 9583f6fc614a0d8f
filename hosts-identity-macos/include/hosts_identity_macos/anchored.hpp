#pragma once
// The checks with the anchor named. The programs use the anchor built into
// them (through signature.hpp); tests bring their own.

#include <filesystem>
#include <string_view>

#include "code_signing/keys.hpp"
#include "hosts_identity_macos/signature.hpp"

namespace hosts_identity_macos::signature {

// The anchor's public key, fixed when the program was built.
const code_signing::PublicKey& built_in_anchor();

SignatureVerdict check_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token,
                                   std::string_view requirement);
SignatureVerdict check_caller_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token);
SignatureVerdict check_caller_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token,
                                          KeptDigests& kept);
SignatureVerdict check_package_with_anchor(const code_signing::PublicKey& anchor,
                                           const std::filesystem::path& bundle, std::string_view requirement);

}  // namespace hosts_identity_macos::signature
