#pragma once
// The two update threads: the check and the install. They share only the
// update slot with the UI thread, and hand their results back by posting
// work to the UI event loop, where a weak handle finds the settings window
// if it is still open.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosts_ui/settings_window.hpp"
#include "hosts_update/fetch.hpp"
#include "hosts_paths/paths.hpp"
#include "hosts_update/install.hpp"
#include "hosts_update/state.hpp"
#include "tarnwick/cells.hpp"
#include "tarnwick/registration.hpp"

namespace tarnwick {

// Runs the work on the UI event loop, from any thread; false when the loop
// has ended and the work was dropped.
using Post = std::function<bool(std::function<void()>)>;

// What the update threads need of the world.
struct Updating {
  Post post;
  std::function<std::unique_ptr<hosts_update::fetch::Fetch>()> fetcher;
  std::function<std::expected<std::filesystem::path, std::string>()> executable;
  Registration registration;
  // Keeps what a check learned in the update state file; false when it
  // could not be written.
  std::function<bool(const hosts_update::state::Knowledge&)> write_down = [](const auto& knowledge) {
    return knowledge.write_to(hosts_paths::updates_file()).has_value();
  };
  // Whether an install may touch the bundle and its folder at all.
  bool replaces = true;

  // The HTTPS fetcher, this process's executable and the service manager.
  static Updating of_the_system(Post post);
  // A check that finds no network and an install that replaces nothing,
  // neither of them writing a file.
  static Updating acting_on_nothing(Post post);
};

// The version in the running bundle's property list; none when there is no
// such file or no version in it.
std::optional<std::string> running_version(
    const std::expected<std::filesystem::path, std::string>& executable);
std::optional<std::string> running_version();

// Fills the window's update line from the knowledge.
void show_updates(hosts_ui::window::SettingsWindow& window, UpdatesSlot& updates, bool busy,
                  const std::optional<std::string>& version);

// Start the check or the install on a thread of its own, which is not
// joined. Without a window the result is only journalled and stored.
void ask_about_updates(std::shared_ptr<UpdatesSlot> updates,
                       std::optional<hosts_ui::window::WeakSettings> window, const Updating& updating);
void install_the_offer(std::shared_ptr<UpdatesSlot> updates,
                       std::optional<hosts_ui::window::WeakSettings> window, const Updating& updating);

// The same threads, handed to the caller, which must join or detach them.
std::thread check_thread(std::shared_ptr<UpdatesSlot> updates,
                         std::optional<hosts_ui::window::WeakSettings> window, Updating updating);
std::thread install_thread(std::shared_ptr<UpdatesSlot> updates,
                           std::optional<hosts_ui::window::WeakSettings> window, Updating updating);

// Posts an install's last word to the window: the line reads the text and
// the button checks again.
void tell_the_window(const Updating& updating, const std::optional<hosts_ui::window::WeakSettings>& window,
                     std::string text);

// Admits a downloaded bundle exactly when its seal meets the requirement the
// helper puts to its callers.
class AsTheHelperWould final : public hosts_update::install::Judge {
 public:
  bool is_ours(const std::filesystem::path& bundle) override;
};

// Registers the helper again after a swap.
class RegisterAgain final : public hosts_update::install::Reregister {
 public:
  explicit RegisterAgain(Registration registration) : registration_(std::move(registration)) {}
  bool again() override;

 private:
  Registration registration_;
};

}  // namespace tarnwick
