// The seams of the real program.

#include "hosts_cli/memory.hpp"
#include "hosts_cli/run.hpp"
#include "hosts_cli/update.hpp"
#include "hosts_config/configuration.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_registration/macos.hpp"
#include "hosts_settings/settings.hpp"
#include "hosts_transport_macos/channel.hpp"

namespace hosts_cli::run {

Seams system_seams() {
  Seams seams;
  seams.read_sets = []() -> std::expected<std::vector<BlockSet>, std::string> {
    // The sets file is a run's first large buffer; runs that never read it
    // (help, a wrong command line), or read a small one, need no large heap.
    memory::keep_for_reading(hosts_paths::configuration_file());
    auto configuration = hosts_config::Configuration::read();
    if (!configuration) return std::unexpected(configuration.error().display());
    return std::move(*configuration).as_sets();
  };
  seams.helper_ready = [] {
    return hosts_registration::macos::standing() == hosts_registration::standing::Standing::Ready;
  };
  seams.connect = []() -> std::unique_ptr<hosts_client::Ask> {
    using hosts_transport_macos::channel::NamedCaller;
    return std::make_unique<OverXpc<NamedCaller>>(
        NamedCaller::connect(hosts_identity_macos::identity::helper_label));
  };
  seams.resets = [] {
    const auto settings = hosts_settings::Settings::read();
    return hosts_client::Resets{settings.reset_system_cache, settings.reset_browser_caches};
  };
  seams.hosts_file = [] { return hosts_paths::system_file(); };
  seams.own_path = [] { return update::own_path(); };
  seams.install = [](const std::optional<std::string>& directory) {
    return update::install_command(update::own_path(), directory);
  };
  seams.update = [] { return update::run_update(); };
  return seams;
}

}  // namespace hosts_cli::run
