#include "hosts_update/mine.hpp"

#include "code_signing/version.hpp"

namespace hosts_update::mine {

std::optional<std::filesystem::path> package_of(const std::filesystem::path& executable) {
  if (!executable.has_filename()) return std::nullopt;
  const std::filesystem::path macos = executable.parent_path();
  const std::filesystem::path contents = macos.parent_path();
  const std::filesystem::path bundle = contents.parent_path();
  if (macos.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
  if (!bundle.has_filename() || bundle.extension() != ".app") return std::nullopt;
  return bundle;
}

// One reader serves both: the seal's check reads the sealed version the same way.
std::optional<std::string> version_from_property_list(std::string_view text) {
  return code_signing::short_version_of(text);
}

}  // namespace hosts_update::mine
