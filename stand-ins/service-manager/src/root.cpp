/*
 * Builds the service manager's paths from the machine's root or from a home passed in. The root is
 * one value for the whole process, kept behind a mutex; ScopedRoot swaps it and later puts it
 * back, and of the paths here only the socket's depends on it. Names are joined unchecked, so
 * callers check them first.
 */
#include <mutex>
#include <utility>

#include "service_manager/app_service.hpp"

namespace service_manager {
namespace {

std::mutex root_lock;
// Hands out a reference, so callers hold root_lock for as long as they use it.
std::filesystem::path& current_root() {
  static std::filesystem::path folder = "/";
  return folder;
}

}  // namespace

std::filesystem::path root() {
  const std::lock_guard guard(root_lock);
  return current_root();
}

ScopedRoot::ScopedRoot(std::filesystem::path folder) {
  const std::lock_guard guard(root_lock);
  old_ = std::exchange(current_root(), std::move(folder));
}

// Nested values must end in the reverse order of their making, or the wrong root is left in place.
ScopedRoot::~ScopedRoot() {
  const std::lock_guard guard(root_lock);
  current_root() = std::move(old_);
}

std::filesystem::path daemon_socket(std::string_view label) {
  return root() / "run" / (std::string(label) + ".sock");
}

std::filesystem::path daemon_request(const std::filesystem::path& home, std::string_view label) {
  return home / ".local" / "state" / "service-manager" / "daemons" / std::string(label);
}

std::filesystem::path daemon_withdrawal(const std::filesystem::path& home, std::string_view label) {
  return home / ".local" / "state" / "service-manager" / "withdrawn" / std::string(label);
}

std::filesystem::path login_item_entry(const std::filesystem::path& home, std::string_view identifier) {
  return home / ".config" / "autostart" / (std::string(identifier) + ".desktop");
}

std::string login_item_marker(std::string_view identifier) {
  return "X-Service-Manager-Login-Item=" + std::string(identifier);
}

}  // namespace service_manager
