#include "hosts_update/mine.hpp"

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

std::optional<std::string> version_from_property_list(std::string_view text) {
  constexpr std::string_view key = "<key>CFBundleShortVersionString</key>";
  constexpr std::string_view open = "<string>";
  constexpr std::string_view close = "</string>";
  const std::size_t at_key = text.find(key);
  if (at_key == std::string_view::npos) return std::nullopt;
  const std::size_t at_open = text.find(open, at_key + key.size());
  if (at_open == std::string_view::npos) return std::nullopt;
  const std::size_t start = at_open + open.size();
  const std::size_t at_close = text.find(close, start);
  if (at_close == std::string_view::npos) return std::nullopt;
  constexpr std::string_view blank = " \t\r\n\v\f";
  std::string_view version = text.substr(start, at_close - start);
  const std::size_t first = version.find_first_not_of(blank);
  if (first == std::string_view::npos) return std::nullopt;
  version = version.substr(first, version.find_last_not_of(blank) - first + 1);
  return std::string(version);
}

}  // namespace hosts_update::mine
