/*
 * Writes the tool's launcher and replaces the installed bundle with a newer one, turning each
 * result into a sentence and an outcome code. For an update, run_update finds the executable,
 * loads the libraries, prepares fetching and hands the real collaborators to perform_update, which
 * asks for the manifest, compares versions and installs. Failures travel as values: a failed step
 * returns early with its own message, and visiting with a Wording struct makes a failure type with
 * no matching sentence a compile error.
 */
#include "hosts_cli/update.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_identity_macos/identity.hpp"
#include "hosts_identity_macos/signature.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_registration/macos.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/libraries.hpp"
#include "hosts_update/mine.hpp"
#include "hosts_update/the_offer.hpp"
#include "hosts_update/version_standing.hpp"

namespace hosts_cli::update {
namespace {

using outcome::Row;
using outcome::Tone;
namespace code = outcome::code;

// For messages only: the text may differ from the path's real bytes when these are not valid
// UTF-8, so file operations keep the original path.
std::string shown(const std::filesystem::path& path) {
  return hosts_base::lossy_utf8(path.native());
}

CommandOutcome no_own_path(const std::string& why) {
  return CommandOutcome::line(code::wrong_request, "Could not find this program's own path: " + why);
}

// An empty result means there is nothing to tell, as when the directory is already on PATH. A
// failed profile change is worded as a row as well, not as a refusal, because the install itself
// has succeeded by then.
std::optional<std::string> profile_row(const hosts_launcher::ProfileChange& change) {
  struct Wording {
    std::optional<std::string> operator()(const hosts_launcher::Added& a) const {
      return "Added its directory to PATH in " + shown(a.profile);
    }
    std::optional<std::string> operator()(const hosts_launcher::AlreadyOnPath&) const { return std::nullopt; }
    std::optional<std::string> operator()(const hosts_launcher::ShellNotRecognised&) const {
      return "Your login shell was not recognised; add the directory to PATH yourself.";
    }
    std::optional<std::string> operator()(const hosts_launcher::Failed& f) const {
      return "Could not update the shell profile: " + f.text;
    }
  };
  return std::visit(Wording{}, change);
}

}  // namespace

// The error_code overload turns a failed read of the link into a returned message, where the other
// overload would throw.
std::expected<std::filesystem::path, std::string> own_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(error.message());
  return path;
}

CommandOutcome install_command(const std::expected<std::filesystem::path, std::string>& executable,
                               const std::optional<std::string>& directory) {
  if (!executable) return no_own_path(executable.error());
  std::optional<std::filesystem::path> folder;
  // Without a directory, folder stays unset, which is different from an empty path: the choice is
  // then left to hosts_launcher::install.
  if (directory) folder = std::filesystem::path(*directory);
  const auto installed = hosts_launcher::install(*executable, folder);
  if (!installed) {
    struct Wording {
      std::string operator()(const hosts_launcher::Unquotable&) const {
        return "The path cannot be safely quoted, so it was refused rather than guessed.";
      }
      std::string operator()(const hosts_launcher::NotOurs& n) const {
        return fmt::format(
            "A file that is not ours sits at {}; it was left untouched. Name a different directory.",
            shown(n.path));
      }
      std::string operator()(const hosts_launcher::Io& io) const {
        return "Could not write the launcher: " + io.text;
      }
    };
    return CommandOutcome::line(code::wrong_request, std::visit(Wording{}, installed.error()));
  }
  CommandOutcome result;
  result.rows.push_back(
      {fmt::format("{} {}", installed->replaced ? "Replaced the launcher at" : "Wrote the launcher to",
                   shown(installed->launcher)),
       Tone::Plain});
  if (auto row = profile_row(installed->profile)) result.rows.push_back({std::move(*row), Tone::Plain});
  return result;
}

// Words a failed fetch for both stages of an update, the manifest request and the archive
// download, so the same cause reads alike in each.
std::string why(const hosts_update::state::Reason& reason) {
  namespace state = hosts_update::state;
  struct Wording {
    std::string operator()(const state::NoNetwork&) const { return "Could not reach the update service."; }
    std::string operator()(const state::TookTooLong&) const {
      return "The update service did not answer in time.";
    }
    std::string operator()(const state::NotThere&) const {
      return "The update manifest is missing \u2014 this is ours to fix.";
    }
    std::string operator()(const state::ServerRefused& s) const {
      // A status of 503 gives "The update service refused the request (503)."
      return fmt::format("The update service refused the request ({}).", s.status);
    }
    std::string operator()(const state::Unreadable&) const { return "The update answer could not be read."; }
  };
  return std::visit(Wording{}, reason);
}

// A missing bundle version becomes an empty string, not an error, so perform_update still runs and
// leaves the comparison to version::standing.
std::string running_version(const std::filesystem::path& executable) {
  return hosts_update::mine::bundle_version_of(executable).value_or("");
}

// The network, the signature check and the registration come in as parameters, so the steps can
// run against substitutes. The order matters: the archive is not requested until the manifest has
// been read and its version compared, so the two early returns leave the installed copy untouched.
CommandOutcome perform_update(hosts_update::fetch::Fetch& fetcher, hosts_update::install::Judge& judge,
                              hosts_update::install::Reregister& reregister,
                              const std::string& running_version, const std::filesystem::path& executable) {
  const auto manifest = hosts_update::check::ask(fetcher);
  if (!manifest) return CommandOutcome::line(code::could_not, why(manifest.error()));
  if (hosts_update::version::standing(manifest->version, running_version) != 0) {
    return CommandOutcome::line(code::done, "There is nothing newer to install.");
  }
  // The installer swaps whole bundles: hand it the one this executable is in.
  // Without one, the executable itself, which is no bundle: a newer version
  // is there, but this copy cannot be replaced where it is.
  const auto bundle = hosts_update::mine::package_of(executable);
  // Whatever the seal says, only the version that was offered, newer than
  // this one, takes its place.
  hosts_update::install::TheOfferOnly the_offer(judge, manifest->version, running_version);
  const auto installed = hosts_update::install::install(fetcher, the_offer, reregister, manifest->archive,
                                                        bundle.value_or(executable));
  if (installed) {
    return CommandOutcome::line(code::done,
                                fmt::format("Installed version {}. A copy that is running keeps the "
                                            "previous code until it is restarted.",
                                            manifest->version));
  }
  namespace install = hosts_update::install;
  // Just the unwritable place counts as a wrong request, since the user can cure it by moving the
  // application; the other failures are could_not.
  struct Wording {
    CommandOutcome operator()(const install::NowhereToWrite&) const {
      return CommandOutcome::line(
          code::wrong_request,
          "The copy cannot be replaced where it is. Move the application to a writable "
          "place and try again.");
    }
    CommandOutcome operator()(const install::Fetching& f) const {
      return CommandOutcome::line(code::could_not, why(f.reason));
    }
    CommandOutcome operator()(const install::NotOurPackage&) const {
      return CommandOutcome::line(code::could_not,
                                  "The downloaded package is not one this product would run, so it was not "
                                  "installed.");
    }
    CommandOutcome operator()(const install::NotReplaced&) const {
      return CommandOutcome::line(
          code::could_not, "The replacement did not complete; the copy that was running is untouched.");
    }
  };
  return std::visit(Wording{}, installed.error());
}

// The path comes first because both the running version and the bundle to replace are derived from
// it. The three collaborators are locals here and outlive the call to perform_update, which takes
// them by reference.
CommandOutcome run_update() {
  const auto executable = own_path();
  if (!executable) return no_own_path(executable.error());
  // The libraries are opened only here; without one, say which instead of
  // failing every request.
  if (const auto loaded = hosts_update::libraries::load(); !loaded) {
    return CommandOutcome::line(code::could_not,
                                "Updating needs a library that could not be loaded: " + loaded.error());
  }
  // Set up before any thread of the update starts.
  hosts_update::fetch::prepare();
  hosts_update::fetch::Wire fetcher;
  AsTheHelperWould judge;
  RegisterAgain reregister;
  return perform_update(fetcher, judge, reregister, running_version(*executable), *executable);
}

// Satisfied is the one result that passes; a check that ends in any other way refuses the package.
// The requirement is made anew on each call.
bool AsTheHelperWould::is_ours(const std::filesystem::path& bundle) {
  const auto requirement = hosts_identity_macos::identity::ClientRequirement::make();
  return std::holds_alternative<hosts_identity_macos::signature::Satisfied>(
      hosts_identity_macos::signature::check_package(bundle, requirement.text));
}

// True just when the registration ends Ready, the same standing that system_seams asks for before
// a switch connects to the helper; any other standing counts as false.
bool RegisterAgain::again() {
  return hosts_registration::macos::register_() == hosts_registration::standing::Standing::Ready;
}

}  // namespace hosts_cli::update
