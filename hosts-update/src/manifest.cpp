/*
 * Reads a release manifest from TOML text into a version and an archive, both trimmed, or returns
 * nothing when either is unusable.
 */
#include "hosts_update/manifest.hpp"

#include <toml++/toml.h>

#include "trim.hpp"

namespace hosts_update::manifest {
namespace {

// Absent is fine here; present with another type is not.
bool take_text(const toml::table& table, std::string_view key, std::string& into) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const auto* text = node->as_string();
  if (text == nullptr) return false;
  into = std::string(detail::trimmed(text->get()));
  return true;
}

}  // namespace

std::optional<Manifest> Manifest::read(std::string_view text) {
  try {
    toml::table table = toml::parse(text);
    Manifest manifest;
    if (!take_text(table, "version", manifest.version) || !take_text(table, "archive", manifest.archive)) {
      return std::nullopt;
    }
    // An absent key leaves its text empty and a value of blanks is trimmed to empty, so one test
    // refuses both.
    if (manifest.version.empty() || manifest.archive.empty()) return std::nullopt;
    return manifest;
  } catch (...) {
    // Malformed TOML makes the parser throw.
    return std::nullopt;
  }
}

}  // namespace hosts_update::manifest
