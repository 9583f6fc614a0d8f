#include <unistd.h>

#include <cerrno>

#include "hosts_base/io.hpp"
#include "hosts_config/editing.hpp"
#include "hosts_paths/paths.hpp"
#include "text.hpp"

namespace hosts_config {

Editing Editing::held(Configuration configuration) {
  return Editing{std::move(configuration), hosts_paths::configuration_file(), false, std::nullopt};
}

Editing Editing::in_memory(Configuration configuration) {
  return Editing{std::move(configuration), {}, false, std::nullopt};
}

bool Editing::write() {
  // Nothing waits for a file that does not exist.
  if (file.empty()) return true;
  auto written = configuration.replace(file);
  not_written = written ? std::nullopt : std::optional<std::string>(std::move(written.error()));
  return written.has_value();
}

bool Editing::settle() {
  if (!unsaved) return true;
  const bool written = write();
  unsaved = !written;
  return written;
}

bool Editing::remember(const std::vector<BlockSet>& states) {
  // States that already match write nothing; a change still waiting must
  // then be written by a settle, not just called saved.
  if (configuration.as_sets() == states) return settle();
  if (!configuration.take_from(states)) return false;
  const bool written = write();
  // The states are in memory now; when they did not reach the file they are
  // waiting like any other change.
  unsaved = !written;
  return written;
}

std::expected<void, std::string> forget_what_is_kept_here() {
  const std::filesystem::path files[] = {hosts_paths::configuration_file(), hosts_paths::settings_file(),
                                         hosts_paths::journal_file()};
  std::string failures;
  for (const std::filesystem::path& file : files) {
    // unlink, not remove: a folder standing at the path must stay.
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) continue;
    if (!failures.empty()) failures += "; ";
    failures += valid_utf8(file.string()) + ": " + hosts_base::error_text(errno);
  }
  // Only empty folders go; the update state file keeps its folder.
  ::rmdir(hosts_paths::configuration_file().parent_path().c_str());
  ::rmdir(hosts_paths::journal_file().parent_path().c_str());
  if (!failures.empty()) return std::unexpected(std::move(failures));
  return {};
}

}  // namespace hosts_config
