#pragma once
// The three switches of the settings file. Reading never fails: whatever
// cannot be understood is on.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hosts_settings {

// The file's keys as read; other keys are ignored.
struct OnDisk {
  std::optional<bool> reset_system_cache;    // "reset-system-cache"
  std::optional<bool> reset_browser_caches;  // "reset-browser-caches"
  std::optional<bool> check_for_updates;     // "check-for-updates"
};

struct Settings {
  bool reset_system_cache = true;    // flush the system's name caches after a change
  bool reset_browser_caches = true;  // the browsers' caches: stored and shown
  bool check_for_updates = true;     // look for a newer version when a check is due

  static Settings read();  // the settings file
  static Settings read_from(const std::filesystem::path& path);
  static Settings parse(std::string_view text);

  std::string render() const;
  // Writes the settings file in place; true when written.
  bool write() const;

  bool operator==(const Settings&) const = default;
};

}  // namespace hosts_settings
