#pragma once
// The update feed's document: the newest version and where its archive lies.

#include <optional>
#include <string>
#include <string_view>

namespace hosts_update::manifest {

struct Manifest {
  std::string version;  // trimmed, non-empty; not checked as a version here
  std::string archive;  // trimmed, non-empty address of the zip archive

  // None for text that is not TOML, a key of another type, or a missing or
  // blank "version" or "archive". Unknown keys are ignored.
  static std::optional<Manifest> read(std::string_view text);

  friend bool operator==(const Manifest&, const Manifest&) = default;
};

}  // namespace hosts_update::manifest
