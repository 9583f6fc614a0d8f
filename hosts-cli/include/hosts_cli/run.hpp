#pragma once
// Runs one parsed command. Everything a command needs from the machine comes
// through `Seams`, so every command can run against test doubles.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts_cli/apply.hpp"
#include "hosts_cli/outcome.hpp"
#include "hosts_cli/parse.hpp"
#include "hosts_client/switching.hpp"

namespace hosts_cli::run {

using hosts_core::block::BlockSet;
using outcome::CommandOutcome;

struct Seams {
  // The sets file's sets, or the refusal's text.
  std::function<std::expected<std::vector<BlockSet>, std::string>()> read_sets;
  // True when the service manager reports the helper ready.
  std::function<bool()> helper_ready;
  // A connection to the helper.
  std::function<std::unique_ptr<hosts_client::Ask>()> connect;
  // The cache options from the settings file.
  std::function<hosts_client::Resets()> resets;
  // The system hosts file.
  std::function<std::filesystem::path()> hosts_file;
  // The running executable's path, or the system's words for why not.
  std::function<std::expected<std::filesystem::path, std::string>()> own_path;
  // The install and update commands.
  std::function<CommandOutcome(const std::optional<std::string>& directory)> install;
  std::function<CommandOutcome()> update;
};

// The seams of the real program: the person's files, the service manager,
// the helper's channel, the launcher and the updater.
Seams system_seams();

CommandOutcome run(const parse::Command& command);
CommandOutcome run_with(const parse::Command& command, const Seams& seams);

// on, off and toggle. (`switch` itself is a keyword.)
CommandOutcome switch_sets(const apply::Toggle& toggle, const Seams& seams);
CommandOutcome status(const Seams& seams);

// The tool's transport: the helper's channel.
template <typename Caller>
class OverXpc : public hosts_client::Ask {
 public:
  explicit OverXpc(Caller caller) : caller_(std::move(caller)) {}
  std::optional<hosts_ipc::Bytes> ask(std::span<const std::uint8_t> request) override {
    return caller_.ask(request);
  }
  void open_ahead() override { caller_.open_ahead(); }

 private:
  Caller caller_;
};

}  // namespace hosts_cli::run
