/*
 * Translates the service manager's status codes into a standing or a login state; the status is a
 * plain long, so each switch has a default that reads an unknown code as Missing or Off.
 */
#include "hosts_registration/macos.hpp"
#include "service_manager/app_service.hpp"

namespace hosts_registration::macos {

standing::Standing standing_of_status(long status) {
  switch (status) {
    case service_manager::enabled:
      return standing::Standing::Ready;
    case service_manager::requires_approval:
      return standing::Standing::AwaitingApproval;
    default:
      return standing::Standing::Missing;
  }
}

login::AtLogin at_login_of_status(long status) {
  switch (status) {
    case service_manager::enabled:
      return login::On{};
    case service_manager::requires_approval:
      return login::Unavailable{};
    default:
      return login::Off{};
  }
}

}  // namespace hosts_registration::macos
