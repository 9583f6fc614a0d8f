#include "hosts_update/mine.hpp"

#include <fstream>
#include <sstream>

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

std::optional<std::string> bundle_version_of(const std::filesystem::path& executable) {
  const std::filesystem::path contents = executable.parent_path().parent_path();
  if (contents.empty()) return std::nullopt;
  std::ifstream in(contents / "Info.plist", std::ios::binary);
  if (!in) return std::nullopt;
  // Copying the buffer out turns a read error (a folder by that name, say)
  // into a failed stream instead of an exception.
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad() || text.fail()) return std::nullopt;
  return version_from_property_list(std::move(text).str());
}

}  // namespace hosts_update::mine
