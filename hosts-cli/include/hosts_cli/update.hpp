#pragma once
// The install and update commands: the launcher on the PATH, and a newer
// application bundle swapped in for the one this executable lives in.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "hosts_cli/outcome.hpp"
#include "hosts_update/fetch.hpp"
#include "hosts_update/install.hpp"
#include "hosts_update/state.hpp"

namespace hosts_cli::update {

using outcome::CommandOutcome;

// The path of the running executable, or the system's words for why not.
std::expected<std::filesystem::path, std::string> own_path();

// install [path]
CommandOutcome install_command(const std::expected<std::filesystem::path, std::string>& executable,
                               const std::optional<std::string>& directory);

// The text of a failed check or download.
std::string why(const hosts_update::state::Reason& reason);

// The version in the Info.plist two folders above the executable; empty when
// it cannot be had.
std::string running_version(const std::filesystem::path& executable);

CommandOutcome run_update();
CommandOutcome perform_update(hosts_update::fetch::Fetch& fetcher, hosts_update::install::Judge& judge,
                              hosts_update::install::Reregister& reregister,
                              const std::string& running_version, const std::filesystem::path& executable);

// A bundle is ours when it meets the application's code requirement.
class AsTheHelperWould final : public hosts_update::install::Judge {
 public:
  bool is_ours(const std::filesystem::path& bundle) override;
};

// Registers the helper again; true when it then stands ready.
class RegisterAgain final : public hosts_update::install::Reregister {
 public:
  bool again() override;
};

}  // namespace hosts_cli::update
