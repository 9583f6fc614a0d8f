#include "hosts_registration/macos.hpp"

#include "hosts_identity_macos/identity.hpp"
#include "hosts_transport_macos/daemon.hpp"
#include "service_manager/app_service.hpp"

namespace hosts_registration::macos {
namespace {

// The name the login item is shown under.
constexpr std::string_view kApplicationName = "Tarnwick";

service_manager::AppService daemon_service() {
  return service_manager::AppService::daemon(hosts_transport_macos::daemon_plist());
}

service_manager::AppService main_app_service() {
  return service_manager::AppService::main_app(hosts_identity_macos::identity::application_identifier,
                                               kApplicationName);
}

}  // namespace

standing::Standing standing() {
  return standing_of_status(daemon_service().status());
}

standing::Standing register_() {
  // The standing that follows tells the caller how it went.
  (void)daemon_service().register_service();
  return standing();
}

std::expected<void, std::string> unregister() {
  return daemon_service().unregister_service();
}

login::AtLogin at_login() {
  return at_login_of_status(main_app_service().status());
}

login::AtLogin set_at_login(bool wanted_on) {
  {
    const service_manager::AppService service = main_app_service();
    // The state read afresh below tells the caller how it went.
    (void)(wanted_on ? service.register_service() : service.unregister_service());
  }
  return at_login();
}

}  // namespace hosts_registration::macos
