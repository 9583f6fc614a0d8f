#pragma once
// Finding the application bundle a program runs from, and reading a bundle's
// version from its property list.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hosts_update::mine {

// The bundle of an executable at <bundle>.app/Contents/MacOS/<name>, names
// compared exactly; none for an executable anywhere else.
std::optional<std::filesystem::path> package_of(const std::filesystem::path& executable);

// The CFBundleShortVersionString of an XML property list, trimmed; none when
// the key, its string or the text is missing. A plain text search, not a
// property-list parser.
std::optional<std::string> version_from_property_list(std::string_view text);

// The version in the Info.plist two folders above an executable, as a bundle
// lays it out (Contents/MacOS/<name> beside Contents/Info.plist); none when
// there are no such folders, the file cannot be read or holds no version.
// The file is read as every file of ours is: nothing there but a regular
// file is read, and a FIFO put in its place never blocks the reader.
std::optional<std::string> bundle_version_of(const std::filesystem::path& executable);

// The version in a bundle's Contents/Info.plist, read the same way.
std::optional<std::string> version_of_bundle(const std::filesystem::path& bundle);

}  // namespace hosts_update::mine
