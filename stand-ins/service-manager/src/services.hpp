#pragma once
// The two kinds of service behind AppService.

#include <expected>
#include <string>

namespace service_manager {

namespace daemon_service {
long status(const std::string& label);
// An empty or unsafe label is a daemon that is not found; errors name its
// property list.
std::expected<void, std::string> register_service(const std::string& label, const std::string& plist_name);
std::expected<void, std::string> unregister_service(const std::string& label, const std::string& plist_name);
}  // namespace daemon_service

namespace login_item {
long status(const std::string& identifier);
std::expected<void, std::string> register_service(const std::string& identifier, const std::string& name);
std::expected<void, std::string> unregister_service(const std::string& identifier);
}  // namespace login_item

}  // namespace service_manager
