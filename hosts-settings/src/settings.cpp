/*
 * Turns the settings file into three switches and back. Reading checks for UTF-8, then tries
 * strict TOML and accepts it when it holds a cache switch; otherwise the loose line reader decides
 * the two cache switches. A file that cannot be read gives the defaults. Writing renders through
 * the TOML emitter, makes the folder first and reports failure as false.
 */
#include "hosts_settings/settings.hpp"

#include <toml++/toml.h>
#include <system_error>

#include "hosts_base/io.hpp"
#include "hosts_base/stop.hpp"
#include "hosts_base/text.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_toml/emitter.hpp"
#include "loose_lines.hpp"

namespace hosts_settings {
namespace {

// The keys as TOML, or none when the text is not TOML or a key holds
// something other than a boolean.
std::optional<OnDisk> read_toml(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  OnDisk disk;
  // A missing key is fine and leaves its field empty. False means a value of another kind:
  // "reset-system-cache = 0" is an integer, which discards the whole TOML reading.
  const auto take = [&](std::string_view key, std::optional<bool>& into) {
    const toml::node* node = root.get(key);
    if (node == nullptr) return true;
    const auto* flag = node->as_boolean();
    if (flag == nullptr) return false;
    into = flag->get();
    return true;
  };
  if (!take("reset-system-cache", disk.reset_system_cache) ||
      !take("reset-browser-caches", disk.reset_browser_caches) ||
      !take("check-for-updates", disk.check_for_updates)) {
    return std::nullopt;
  }
  return disk;
}

}  // namespace

Settings Settings::read() {
  return read_from(hosts_paths::settings_file());
}

Settings Settings::read_from(const std::filesystem::path& path) {
  const auto text = hosts_base::read_file(path, hosts_base::Links::Follow);
  if (!text) return Settings{};
  return parse(*text);
}

Settings Settings::parse(std::string_view text) {
  if (!hosts_base::is_utf8(text)) return Settings{};
  const std::optional<OnDisk> disk = read_toml(text);
  Settings settings;
  // Valid TOML without a top-level cache switch goes on to the loose reader. With "[table]" above
  // "reset-system-cache = false" the root has no such key, but the loose reader still turns the
  // switch off.
  if (disk && (disk->reset_system_cache || disk->reset_browser_caches)) {
    settings.reset_system_cache = disk->reset_system_cache.value_or(true);
    settings.reset_browser_caches = disk->reset_browser_caches.value_or(true);
    settings.check_for_updates = disk->check_for_updates.value_or(true);
    return settings;
  }
  const LooseSwitches loose = read_loose_lines(text);
  settings.reset_system_cache = loose.reset_system_cache;
  settings.reset_browser_caches = loose.reset_browser_caches;
  // The loose reader does not know this switch, so its value comes from TOML or stays on.
  settings.check_for_updates = disk && disk->check_for_updates ? *disk->check_for_updates : true;
  return settings;
}

std::string Settings::render() const {
  using hosts_toml::Value;
  hosts_toml::Document doc;
  doc.comment("tarnwick \u2014 how the product behaves. Yours to edit.");
  doc.blank_line();
  doc.assign("reset-system-cache", Value::boolean(reset_system_cache));
  doc.assign("reset-browser-caches", Value::boolean(reset_browser_caches));
  doc.assign("check-for-updates", Value::boolean(check_for_updates));
  auto text = std::move(doc).finish();
  // The keys are bare and the comment is one line of UTF-8, so a fault here would be a programming
  // error.
  if (!text) hosts_base::stop("three switches are always writable");
  return std::move(*text);
}

bool Settings::write() const {
  const std::filesystem::path path = hosts_paths::settings_file();
  // A bare file name lies in the current folder.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  return hosts_base::write_in_place(path, render()).has_value();
}

}  // namespace hosts_settings
