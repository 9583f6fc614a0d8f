/*
 * Cuts the text into lines, splits each remaining one at its first equals sign and lets a
 * recognised word set a flag. Both flags start as on, so a text without a usable line leaves them
 * on. Lines are taken in order, and the last recognised value for a key wins.
 */
#include "loose_lines.hpp"

#include <optional>

#include "hosts_base/text.hpp"

namespace hosts_settings {
namespace {

std::optional<bool> switch_word(std::string_view word) {
  if (word == "true" || word == "yes" || word == "on" || word == "1") return true;
  if (word == "false" || word == "no" || word == "off" || word == "0") return false;
  return std::nullopt;
}

}  // namespace

LooseSwitches read_loose_lines(std::string_view text) {
  LooseSwitches switches;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) line.remove_suffix(1);

    line = hosts_base::trim_white_space(line);
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::optional<bool> value = switch_word(hosts_base::trim_white_space(line.substr(equals + 1)));
    // An unknown word leaves the earlier value standing: "no" followed by "maybe" stays off.
    if (!value) continue;
    const std::string_view key = hosts_base::trim_white_space(line.substr(0, equals));
    if (key == "reset-system-cache") switches.reset_system_cache = *value;
    if (key == "reset-browser-caches") switches.reset_browser_caches = *value;
  }
  return switches;
}

}  // namespace hosts_settings
