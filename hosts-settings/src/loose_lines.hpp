#pragma once
// The forgiving reader of the two cache switches, for files that are not
// TOML: "key = value" lines with yes/no, on/off, true/false or 1/0.

#include <string_view>

namespace hosts_settings {

struct LooseSwitches {
  bool reset_system_cache = true;
  bool reset_browser_caches = true;
};

// The text must be UTF-8.
LooseSwitches read_loose_lines(std::string_view text);

}  // namespace hosts_settings
