/*
 * Builds the property list's file name from the shared helper label, so the two stay in step.
 */
#include "hosts_transport_macos/daemon.hpp"

#include <fmt/format.h>

#include "hosts_identity_macos/identity.hpp"

namespace hosts_transport_macos {

std::string daemon_plist() {
  return fmt::format("{}.plist", hosts_identity_macos::identity::helper_label);
}

}  // namespace hosts_transport_macos
