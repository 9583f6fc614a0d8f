/*
 * Joins fixed names onto one of two roots: the home folder, looked up in the environment at each
 * call, or a store folder that callers may replace. The system file stands apart as a fixed
 * absolute path.
 */
#include "hosts_paths/paths.hpp"

#include <cstdlib>

namespace hosts_paths {
namespace {

constexpr const char* kProduct = "Tarnwick";
// This and kLogs must stay relative, because joining an absolute path with operator/ discards the
// home before it.
constexpr const char* kSupport = "Library/Application Support";
constexpr const char* kLogs = "Library/Logs";
constexpr const char* kStore = "/var/db/tarnwick";

}  // namespace

std::filesystem::path home_directory() {
  // getenv gives null only for an unset variable, so an empty HOME is taken as it is and
  // USERPROFILE is not tried.
  if (const char* home = std::getenv("HOME")) return std::filesystem::path(home);
  if (const char* profile = std::getenv("USERPROFILE")) return std::filesystem::path(profile);
  return {};
}

std::filesystem::path product_directory(const std::filesystem::path& sub) {
  return home_directory() / sub / kProduct;
}

std::filesystem::path configuration_file() {
  return product_directory(kSupport) / "sets";
}
std::filesystem::path settings_file() {
  return product_directory(kSupport) / "settings";
}
std::filesystem::path updates_file() {
  return product_directory(kSupport) / "updates";
}
std::filesystem::path journal_file() {
  return product_directory(kLogs) / "tarnwick.log";
}

std::filesystem::path launcher_directory() {
  return home_directory() / ".local" / "bin";
}

std::filesystem::path launcher_path(const std::optional<std::filesystem::path>& folder) {
  // An empty path still counts as a given folder and yields plain "tarnwick", relative to the
  // current folder.
  return (folder ? *folder : launcher_directory()) / "tarnwick";
}

std::filesystem::path store_directory() {
  return kStore;
}
std::filesystem::path snapshot_file(const std::filesystem::path& store) {
  return store / "before-first-apply";
}
std::filesystem::path helper_log_file(const std::filesystem::path& store) {
  return store / "helper.log";
}
std::filesystem::path backups_directory(const std::filesystem::path& store) {
  return store / "backups";
}

std::filesystem::path system_file() {
  return "/etc/hosts";
}

}  // namespace hosts_paths
