// Reading the sets file, and replacing it atomically.

#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>

#include <fmt/format.h>
#include <system_error>

#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_config/reading.hpp"
#include "hosts_paths/paths.hpp"
#include "text.hpp"

namespace hosts_config {
namespace {

// The whole file, following a link (people keep their files elsewhere);
// none when it does not exist; the system's words otherwise, and ours for a
// file above the cap, which is never read.
std::expected<std::optional<std::string>, std::string> read_whole(const std::filesystem::path& path) {
  auto bytes = hosts_base::read_file(path, hosts_base::Links::Follow, largest_sets_file_octets);
  if (bytes) return std::optional<std::string>{std::move(*bytes)};
  if (bytes.error() == ENOENT) return std::optional<std::string>{};
  if (bytes.error() == EFBIG) {
    return std::unexpected(fmt::format("the file is larger than {} octets, more than the helper could ever take",
                                       largest_sets_file_octets));
  }
  return std::unexpected(hosts_base::error_text(bytes.error()));
}

bool fits_the_file(const Configuration& configuration) {
  // A TOML integer is signed: a larger identifier would not read back, and
  // a file that cannot be read back would lose every set at the next start.
  for (const ConfiguredSet& set : configuration.sets) {
    if (set.id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  }
  return true;
}

// False when the text surely was not written by a newer schema: after
// nothing but blank and comment lines it states "version = 0" or
// "version = 1". Any other statement of the version later on is a repeated
// key, which no reading takes. Everything else needs the whole reading.
bool could_be_newer(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    return line != "version = 1" && line != "version = 0";
  }
  return true;
}

// True unless the file at the path is one this build must not overwrite.
bool may_replace(const std::filesystem::path& path) {
  const auto bytes = read_whole(path);
  if (!bytes || !*bytes || !could_be_newer(**bytes)) return true;
  const auto there = Configuration::read_from(path);
  return there || !std::holds_alternative<refusal::WrittenByNewer>(there.error().reason);
}

std::expected<Configuration, Refusal> read_within_memory(const std::filesystem::path& path) {
  auto bytes = read_whole(path);
  if (!bytes) return std::unexpected(Refusal{path, refusal::CannotBeRead{std::move(bytes.error())}});
  if (!*bytes) return Configuration{};
  // A text the reader of the writer's own layout takes is UTF-8 throughout:
  // everything outside its strings is the layout's own text, and a string
  // with any octet above ASCII is checked as it is read. So only a text
  // that reader declines needs a look at every octet of its own.
  auto configuration = reading::in_own_layout(**bytes);
  if (!configuration) {
    if (!hosts_base::is_utf8(**bytes)) {
      return std::unexpected(Refusal{path, refusal::CannotBeRead{"the file is not valid UTF-8"}});
    }
    configuration = reading::as_toml(**bytes);
  }
  if (!*configuration) return std::unexpected(Refusal{path, std::move(configuration->error())});
  return std::move(**configuration);
}

}  // namespace

std::expected<Configuration, Refusal> Configuration::read() {
  return read_from(hosts_paths::configuration_file());
}

std::expected<Configuration, Refusal> Configuration::read_from(const std::filesystem::path& path) {
  // A file within the cap can still take more memory to read than there is:
  // that is a file this run cannot read, not the end of the program.
  try {
    return read_within_memory(path);
  } catch (const std::bad_alloc&) {
    return std::unexpected(Refusal{path, refusal::CannotBeRead{"there is not enough memory to read it"}});
  } catch (const std::length_error&) {
    return std::unexpected(Refusal{path, refusal::CannotBeRead{"there is not enough memory to read it"}});
  }
}

bool Configuration::write_to(const std::filesystem::path& path) const {
  return replace(path).has_value();
}

std::expected<void, std::string> Configuration::replace(const std::filesystem::path& path) const {
  if (!may_replace(path))
    return std::unexpected(std::string("the file there was written by a newer version, so it is left as it is"));
  if (!fits_the_file(*this))
    return std::unexpected(std::string("a set's identifier is too large for the file"));

  // A bare file name lies in the current folder.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected("its folder cannot be made: " + hosts_base::error_text(error.value()));

  const std::string name = path.has_filename() ? valid_utf8(path.filename().string()) : "sets";
  const std::filesystem::path temporary =
      folder / ("." + name + "." + std::to_string(::getpid()) + ".writing");

  const auto written =
      hosts_base::write_atomically(path, render(), {.temporary = temporary, .mode = 0666, .sync = true});
  if (!written) return std::unexpected("the sets file could not be replaced: " + hosts_base::error_text(written.error()));
  return {};
}

}  // namespace hosts_config
