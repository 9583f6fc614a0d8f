#pragma once
// Where every file and folder of the three programs lives. Nothing here
// touches the file system or caches anything: each call reads the
// environment afresh and returns a new path.

#include <filesystem>
#include <optional>

namespace hosts_paths {

// HOME when it is set (even to an empty value), else USERPROFILE when that
// is set, else an empty path so that per-user paths become relative to the
// current folder. Taken as raw bytes, without any expansion.
std::filesystem::path home_directory();

// home / sub / "Tarnwick"
std::filesystem::path product_directory(const std::filesystem::path& sub);

std::filesystem::path configuration_file();  // the sets file
std::filesystem::path settings_file();
std::filesystem::path updates_file();
std::filesystem::path journal_file();  // the application's journal

std::filesystem::path launcher_directory();  // home / ".local" / "bin"
// folder / "tarnwick" when a folder is given (as given, relative or not),
// else launcher_directory() / "tarnwick".
std::filesystem::path launcher_path(const std::optional<std::filesystem::path>& folder = std::nullopt);

// The helper's own files; these never depend on the environment. A store
// other than the helper's (a test's) holds them under the same names.
std::filesystem::path store_directory();
std::filesystem::path snapshot_file(const std::filesystem::path& store = store_directory());
std::filesystem::path helper_log_file(const std::filesystem::path& store = store_directory());
std::filesystem::path backups_directory(const std::filesystem::path& store = store_directory());

std::filesystem::path system_file();  // the system hosts file

}  // namespace hosts_paths
