/*
 * Holds the key bytes of built_in_anchor.inc in one static constant, so the returned reference
 * stays valid.
 */
#include "hosts_identity_macos/anchored.hpp"

namespace hosts_identity_macos::signature {

const code_signing::PublicKey& built_in_anchor() {
  static constexpr code_signing::PublicKey anchor = {
#include "built_in_anchor.inc"
  };
  return anchor;
}

}  // namespace hosts_identity_macos::signature
