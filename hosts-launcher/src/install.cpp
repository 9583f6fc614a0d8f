#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_launcher/launcher.hpp"
#include "hosts_paths/paths.hpp"

namespace hosts_launcher {
namespace {

std::string error_text(int error) {
  return std::system_category().message(error);
}

// Closes the descriptor when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports a failure to flush, which a write may only show here.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The whole content of a regular file as UTF-8 text, or the reason it could
// not be had. O_NONBLOCK keeps a FIFO at that place from hanging the open.
std::expected<std::string, std::string> read_text(const std::filesystem::path& path, int flags) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags));
  if (!file.valid()) return std::unexpected(error_text(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(error_text(errno));
  if (!S_ISREG(info.st_mode)) return std::unexpected("not a regular file");
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(error_text(errno));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (!hosts_base::is_utf8(bytes)) return std::unexpected("stream did not contain valid UTF-8");
  return bytes;
}

ProfileChange change_profile(const AddToProfile& plan) {
  std::string old;
  std::error_code ec;
  const auto status = std::filesystem::status(plan.profile, ec);
  if (ec && status.type() != std::filesystem::file_type::not_found) return Failed{ec.message()};
  if (status.type() != std::filesystem::file_type::not_found) {
    auto text = read_text(plan.profile, 0);
    if (!text) return Failed{text.error()};
    old = std::move(*text);
  }
  const std::string text = add_block(old, plan.block);
  // Follows a symbolic link on purpose: people keep their dotfiles elsewhere.
  Descriptor file(::open(plan.profile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return Failed{error_text(errno)};
  if (const int error = hosts_base::write_all(file.get(), text)) return Failed{error_text(error)};
  if (const int error = file.close()) return Failed{error_text(error)};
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
    auto text = read_text(launcher, O_NOFOLLOW);
    if (!text || text->find(launcher_marker) == std::string::npos) {
      return std::unexpected(NotOurs{launcher});
    }
    replaced = true;
  } else if (errno != ENOENT) {
    return std::unexpected(Io{error_text(errno)});
  }

  // O_EXCL for a new file, so one that appears meanwhile is not overwritten.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (replaced ? O_TRUNC : O_CREAT | O_EXCL);
  Descriptor file(::open(launcher.c_str(), flags, 0755));
  if (!file.valid()) return std::unexpected(Io{error_text(errno)});
  if (const int error = hosts_base::write_all(file.get(), *script))
    return std::unexpected(Io{error_text(error)});
  if (::fchmod(file.get(), 0755) != 0) return std::unexpected(Io{error_text(errno)});
  if (const int error = file.close()) return std::unexpected(Io{error_text(error)});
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

std::expected<Installed, InstallError> install(const std::filesystem::path& executable,
                                               const std::optional<std::filesystem::path>& folder) {
  const std::string path_variable = utf8_variable("PATH").value_or("");
  return install_into(executable, folder, path_variable, utf8_variable("SHELL"),
                      hosts_paths::home_directory());
}

}  // namespace hosts_launcher
