/*
 * Supplies the base redirection check, which accepts whatever path it is given.
 */
#include "hosts_helper_core/platform.hpp"

namespace hosts_helper_core::write {

std::expected<void, std::string> Platform::reject_if_redirected(const std::filesystem::path&) {
  return {};
}

}  // namespace hosts_helper_core::write
