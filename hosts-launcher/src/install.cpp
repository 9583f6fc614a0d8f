#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_paths/paths.hpp"

namespace hosts_launcher {
namespace {

using hosts_base::error_text;

// The whole content of a regular file as UTF-8 text, or the reason it could
// not be had.
std::expected<std::string, std::string> read_text(const std::filesystem::path& path,
                                                 hosts_base::Links links) {
  auto bytes = hosts_base::read_file(path, links);
  if (!bytes) return std::unexpected(error_text(bytes.error()));
  if (!hosts_base::is_utf8(*bytes)) return std::unexpected("stream did not contain valid UTF-8");
  return std::move(*bytes);
}

ProfileChange change_profile(const AddToProfile& plan) {
  std::string old;
  std::error_code ec;
  const auto status = std::filesystem::status(plan.profile, ec);
  if (ec && status.type() != std::filesystem::file_type::not_found) return Failed{ec.message()};
  if (status.type() != std::filesystem::file_type::not_found) {
    auto text = read_text(plan.profile, hosts_base::Links::Follow);
    if (!text) return Failed{text.error()};
    old = std::move(*text);
  }
  const std::string text = add_block(old, plan.block);
  // Follows a symbolic link on purpose: people keep their dotfiles elsewhere.
  if (auto written = hosts_base::write_in_place(plan.profile, text); !written) {
    return Failed{error_text(written.error())};
  }
  return Added{plan.profile};
}

std::optional<std::string> utf8_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !hosts_base::is_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::expected<bool, InstallError> write_launcher(const std::filesystem::path& launcher,
                                                 const std::filesystem::path& executable) {
  auto script = launcher_script(executable);
  if (!script) return std::unexpected(Unquotable{});

  struct stat entry {};
  bool replaced = false;
  if (::lstat(launcher.c_str(), &entry) == 0) {
    // Never through a symbolic link: the file it names is not at our place.
    auto text = read_text(launcher, hosts_base::Links::Refuse);
    if (!text || text->find(launcher_marker) == std::string::npos) {
      return std::unexpected(NotOurs{launcher});
    }
    replaced = true;
  } else if (errno != ENOENT) {
    return std::unexpected(Io{error_text(errno)});
  }

  // A new file must be new, so one that appears meanwhile is not overwritten.
  const hosts_base::InPlace how{
      .mode = 0755, .links = hosts_base::Links::Refuse, .must_be_new = !replaced, .then_mode = 0755};
  if (auto written = hosts_base::write_in_place(launcher, *script, how); !written) {
    return std::unexpected(Io{error_text(written.error())});
  }
  return replaced;
}

std::expected<Installed, InstallError> install_into(const std::filesystem::path& executable,
                                                    const std::optional<std::filesystem::path>& folder,
                                                    std::string_view path_variable,
                                                    const std::optional<std::string>& shell,
                                                    const std::filesystem::path& home) {
  // The default folder is built from the home given here, not from the
  // environment, so that this works on its arguments alone.
  std::error_code ec;
  const std::filesystem::path launcher =
      std::filesystem::absolute(hosts_paths::launcher_path(folder.value_or(home / ".local" / "bin")), ec);
  if (ec) return std::unexpected(Io{ec.message()});
  // A relative folder would become a PATH entry that depends on where the
  // shell happens to be, hence absolute above.
  std::filesystem::path directory = launcher.parent_path();
  if (directory.empty()) directory = ".";

  std::filesystem::create_directories(directory, ec);
  if (ec) return std::unexpected(Io{ec.message()});

  auto replaced = write_launcher(launcher, executable);
  if (!replaced) return std::unexpected(replaced.error());

  ProfileChange change = std::visit(
      [](const auto& plan) -> ProfileChange {
        using Plan = std::decay_t<decltype(plan)>;
        if constexpr (std::is_same_v<Plan, AddToProfile>) {
          return change_profile(plan);
        } else {
          return plan;
        }
      },
      profile_plan(directory, path_variable, shell, home));
  return Installed{.launcher = launcher, .replaced = *replaced, .profile = std::move(change)};
}

std::expected<void, InstallError> runnable(const std::filesystem::path& executable) {
  struct stat info;
  const auto shown = hosts_base::lossy_utf8(executable.native());
  if (::stat(executable.c_str(), &info) != 0)
    return std::unexpected(Io{fmt::format("{}: {}", shown, hosts_base::error_text(errno))});
  if (!S_ISREG(info.st_mode) || ::access(executable.c_str(), X_OK) != 0)
    return std::unexpected(Io{fmt::format("{} is not a program that can be started", shown)});
  return {};
}

std::expected<Installed, InstallError> install(const std::filesystem::path& executable,
                                               const std::optional<std::filesystem::path>& folder) {
  const std::string path_variable = utf8_variable("PATH").value_or("");
  return install_into(executable, folder, path_variable, utf8_variable("SHELL"),
                      hosts_paths::home_directory());
}

}  // namespace hosts_launcher
