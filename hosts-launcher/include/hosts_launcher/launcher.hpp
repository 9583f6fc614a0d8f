#pragma once
// Puts the command-line tool on the person's PATH as `tarnwick`: a small
// /bin/sh script that execs the real executable, and, when its folder is not
// on PATH yet, one marked block in the login shell's profile.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hosts_launcher {

// The marker line that makes a launcher ours.
inline constexpr std::string_view launcher_marker = "# tarnwick launcher — do not edit";
// The first and last lines of the profile block.
inline constexpr std::string_view block_opening = "# >>> tarnwick PATH >>>";
inline constexpr std::string_view block_closing = "# <<< tarnwick PATH <<<";

// A text holding a line break or a NUL byte, or a path that is not UTF-8.
struct Unquotable {
  friend bool operator==(const Unquotable&, const Unquotable&) = default;
};
// A file that is not ours sits at the launcher path; it is left alone.
struct NotOurs {
  std::filesystem::path path;
  friend bool operator==(const NotOurs&, const NotOurs&) = default;
};
// A folder or the launcher could not be made: the system's error text.
struct Io {
  std::string text;
  friend bool operator==(const Io&, const Io&) = default;
};
using InstallError = std::variant<Unquotable, NotOurs, Io>;

// The profile file written.
struct Added {
  std::filesystem::path profile;
  friend bool operator==(const Added&, const Added&) = default;
};
// The folder is on PATH already; the profile is untouched.
struct AlreadyOnPath {
  friend bool operator==(const AlreadyOnPath&, const AlreadyOnPath&) = default;
};
// No profile file can be chosen, or the folder cannot be quoted.
struct ShellNotRecognised {
  friend bool operator==(const ShellNotRecognised&, const ShellNotRecognised&) = default;
};
// The profile could not be read or written: the error's text.
struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};
using ProfileChange = std::variant<Added, AlreadyOnPath, ShellNotRecognised, Failed>;

struct Installed {
  std::filesystem::path launcher;  // the script written
  bool replaced = false;           // a launcher of ours was overwritten
  ProfileChange profile;
  friend bool operator==(const Installed&, const Installed&) = default;
};

// The block to append to a profile file.
struct AddToProfile {
  std::filesystem::path profile;
  std::string block;
  friend bool operator==(const AddToProfile&, const AddToProfile&) = default;
};
using ProfilePlan = std::variant<AlreadyOnPath, ShellNotRecognised, AddToProfile>;

// Success when a program the launcher can start lies at the path: a regular
// file (links followed) that may be executed. Otherwise Io with the reason,
// so that no launcher is written that could only fail.
std::expected<void, InstallError> runnable(const std::filesystem::path& executable);

// Reads PATH, SHELL and the home folder from the environment and installs.
std::expected<Installed, InstallError> install(const std::filesystem::path& executable,
                                               const std::optional<std::filesystem::path>& folder);

// Installs the launcher for the executable into the folder (by default
// home/.local/bin), made absolute against the current folder, then adds the
// profile block when needed. Reads no environment variable.
std::expected<Installed, InstallError> install_into(const std::filesystem::path& executable,
                                                    const std::optional<std::filesystem::path>& folder,
                                                    std::string_view path_variable,
                                                    const std::optional<std::string>& shell,
                                                    const std::filesystem::path& home);

// Writes the script at the launcher path unless a file that is not ours is
// there; true when one of ours was replaced.
std::expected<bool, InstallError> write_launcher(const std::filesystem::path& launcher,
                                                 const std::filesystem::path& executable);

ProfilePlan profile_plan(const std::filesystem::path& folder, std::string_view path_variable,
                         const std::optional<std::string>& shell, const std::filesystem::path& home);

std::expected<std::string, Unquotable> launcher_script(const std::filesystem::path& executable);
// 'text', each ' inside written as '\''.
std::expected<std::string, Unquotable> single_quote(std::string_view text);
// The three lines of the block, without a line end after the last.
std::expected<std::string, Unquotable> profile_block(const std::filesystem::path& folder);

// The text without its first block (or, with no closing marker, without
// everything from the opening marker on).
std::string remove_block(std::string_view profile);
// The text with exactly one block, at the end, followed by a line end.
std::string add_block(std::string_view profile, std::string_view block);

// Whether the folder's text is exactly one of PATH's ":"-separated pieces.
bool dir_on_path(const std::filesystem::path& folder, std::string_view path_variable);
// The profile file name for the login shell named by SHELL, or none.
std::optional<std::string> recognize_shell(std::string_view shell);

}  // namespace hosts_launcher
