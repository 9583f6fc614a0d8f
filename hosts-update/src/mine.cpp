/*
 * Finds the bundle an executable sits in and reads a bundle's short version from its property
 * list. Both public ways to a version end in version_in, which takes the Contents folder, and a
 * failed step yields nothing.
 */
#include "hosts_update/mine.hpp"

#include "hosts_base/io.hpp"

#include "code_signing/version.hpp"

namespace hosts_update::mine {

// Judges the path's text alone, without the disk: /A/B.app/Contents/MacOS/B gives /A/B.app.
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

namespace {

// Far beyond any property list of ours.
constexpr std::size_t property_list_limit = 1 << 20;

std::optional<std::string> version_in(const std::filesystem::path& contents) {
  // A bare executable name has no Contents folder; going on would read Info.plist from the working
  // folder.
  if (contents.empty()) return std::nullopt;
  const auto text = hosts_base::read_file(contents / "Info.plist", hosts_base::Links::Follow, property_list_limit);
  if (!text) return std::nullopt;
  return version_from_property_list(*text);
}

}  // namespace

std::optional<std::string> bundle_version_of(const std::filesystem::path& executable) {
  return version_in(executable.parent_path().parent_path());
}

std::optional<std::string> version_of_bundle(const std::filesystem::path& bundle) {
  // Joined to "Contents", an empty path would become a relative one.
  if (bundle.empty()) return std::nullopt;
  return version_in(bundle / "Contents");
}

}  // namespace hosts_update::mine
