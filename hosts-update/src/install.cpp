#include "hosts_update/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "hosts_base/io.hpp"
#include "hosts_base/overloaded.hpp"
#include "hosts_update/unpack.hpp"

namespace hosts_update::install {
namespace {

namespace fs = std::filesystem;

using hosts_base::Overloaded;

bool is_real_folder(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "X.app/" names the same bundle as "X.app".
fs::path without_trailing_separator(fs::path path) {
  while (!path.empty() && path.filename().empty() && path != path.root_path()) path = path.parent_path();
  return path;
}

std::optional<fs::path> parent_of(const fs::path& bundle) {
  if (bundle.empty() || bundle == bundle.root_path()) return std::nullopt;
  fs::path parent = bundle.parent_path();
  if (parent.empty()) return fs::path(".");
  return parent;
}

// Only a real folder named *.app with its "Contents" can be swapped, so that
// no caller can put a folder in place of an executable.
bool is_application_bundle(const fs::path& bundle) {
  return bundle.extension() == ".app" && is_real_folder(bundle) && is_real_folder(bundle / "Contents");
}

}  // namespace

std::string debug(const Refusal& refusal) {
  return std::visit(
      Overloaded{
          [](const NowhereToWrite&) { return std::string("NowhereToWrite"); },
          [](const Fetching& fetching) { return fmt::format("Fetching({})", state::debug(fetching.reason)); },
          [](const NotOurPackage&) { return std::string("NotOurPackage"); },
          [](const NotReplaced&) { return std::string("NotReplaced"); },
      },
      refusal);
}

std::string debug(const std::expected<void, Refusal>& result) {
  return result ? std::string("success") : debug(result.error());
}

std::string Staging::name() {
  return fmt::format(".tarnwick-update-{}", ::getpid());
}

std::optional<Staging> Staging::make(const fs::path& beside) {
  fs::path folder = beside / name();
  // Made fresh, so nothing left or planted under the name is trusted; a link
  // there is removed, not followed.
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) return std::nullopt;
  // Only the owner may reach the unpacked files between the judge's verdict
  // and the swap.
  if (::mkdir(folder.c_str(), 0700) != 0) return std::nullopt;
  return Staging(std::move(folder));
}

Staging::Staging(Staging&& other) noexcept : folder_(std::move(other.folder_)), kept_(other.kept_) {
  other.folder_.clear();
}

Staging::~Staging() {
  if (kept_ || folder_.empty()) return;
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

bool can_be_replaced(const fs::path& given) {
  fs::path bundle = without_trailing_separator(given);
  struct stat info;
  if (::lstat(bundle.c_str(), &info) != 0) return false;
  auto parent = parent_of(bundle);
  if (!parent) return false;
  fs::path probe = *parent / probe_name;
  if (!hosts_base::write_in_place(probe, "", {.links = hosts_base::Links::Refuse})) return false;
  ::unlink(probe.c_str());
  return true;
}

std::expected<void, Refusal> install(fetch::Fetch& fetcher, Judge& judge, Reregister& reregister,
                                     std::string_view archive_address, const fs::path& given) {
  fs::path bundle = without_trailing_separator(given);
  if (!is_application_bundle(bundle) || !can_be_replaced(bundle)) return std::unexpected(NowhereToWrite{});
  auto staging = Staging::make(*parent_of(bundle));
  if (!staging) return std::unexpected(NowhereToWrite{});

  auto fetched = fetcher.file(archive_address, staging->archive(), download_time_out);
  if (!fetched) return std::unexpected(Fetching{fetched.error()});

  auto unpacked = unpack::unpack(staging->archive(), staging->opened());
  if (!unpacked) return std::unexpected(unpacked.error());
  // A lone file at the top is no bundle, whatever the judge would say.
  if (!is_real_folder(*unpacked) || !judge.is_ours(*unpacked)) return std::unexpected(NotOurPackage{});

  std::error_code error;
  fs::rename(bundle, staging->previous(), error);
  if (error) return std::unexpected(NotReplaced{});
  fs::rename(*unpacked, bundle, error);
  if (error) {
    std::error_code back;
    fs::rename(staging->previous(), bundle, back);
    // The previous bundle must survive somewhere: under "previous" if not
    // at its own place.
    if (back) staging->keep();
    return std::unexpected(NotReplaced{});
  }
  reregister.again();
  return {};
}

}  // namespace hosts_update::install
