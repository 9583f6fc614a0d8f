/*
 * Turns each call on a service value into a call on the daemon or the login item functions, chosen
 * by the kind fixed at construction. The value holds only that kind and two strings, so it
 * remembers nothing between calls. A bad name is not refused here: it travels on and comes back as
 * a status or an error text.
 */
#include "service_manager/app_service.hpp"

#include "services.hpp"

namespace service_manager {
namespace {

constexpr std::string_view kPlistSuffix = ".plist";

}  // namespace

AppService::AppService(Kind kind, std::string name, std::string display_name)
    : kind_(kind), name_(std::move(name)), display_name_(std::move(display_name)) {}

AppService AppService::daemon(std::string_view plist_name) {
  std::string label;
  // Strictly longer, so ".plist" alone names no label, while "a.plist" gives "a". In the other
  // cases the label stays empty, which later reads as not found.
  if (plist_name.size() > kPlistSuffix.size() && plist_name.ends_with(kPlistSuffix)) {
    label = plist_name.substr(0, plist_name.size() - kPlistSuffix.size());
  }
  // The property list's name is kept for the errors of a daemon not found.
  return AppService(Kind::Daemon, std::move(label), std::string(plist_name));
}

AppService AppService::main_app(std::string_view identifier, std::string_view name) {
  return AppService(Kind::LoginItem, std::string(identifier), std::string(name));
}

long AppService::status() const {
  return kind_ == Kind::Daemon ? daemon_service::status(name_) : login_item::status(name_);
}

std::expected<void, std::string> AppService::register_service() const {
  return kind_ == Kind::Daemon ? daemon_service::register_service(name_, display_name_)
                               : login_item::register_service(name_, display_name_);
}

std::expected<void, std::string> AppService::unregister_service() const {
  return kind_ == Kind::Daemon ? daemon_service::unregister_service(name_, display_name_)
                               : login_item::unregister_service(name_);
}

}  // namespace service_manager
