#include "hosts_helper_core/write.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "hosts_base/io.hpp"
#include "hosts_base/processor.hpp"
#include "hosts_base/walk.hpp"
#include "hosts_base/text.hpp"
#include "hosts_paths/paths.hpp"

namespace hosts_helper_core::write {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

// A backup is written under this name first; rotation never counts it, so a
// half-written backup never carries a backup's name.
constexpr std::string_view kIncomingBackup = "incoming";
constexpr std::string_view kTemporaryInfix = ".tarnwick-";

std::unexpected<WriteError> failure(WriteStep step, std::string detail) {
  return std::unexpected(WriteError{step, std::move(detail)});
}

std::unexpected<WriteError> os_failure(WriteStep step, int error) {
  return failure(step, hosts_base::error_text(error));
}

// Snapshot and backups are written beside their names, of exactly the
// target's mode; only the snapshot must survive a crash.
hosts_base::Atomically durable(std::filesystem::path temporary, bool survives_a_crash) {
  return {.temporary = std::move(temporary),
          .mode = kFileMode,
          .exact_mode = true,
          .sync = survives_a_crash,
          .sync_folder = survives_a_crash};
}

std::filesystem::path temporary_beside(const std::filesystem::path& target, std::uint64_t counter) {
  auto name = target;
  name += fmt::format("{}{}", kTemporaryInfix, counter);
  return name;
}

bool is_decimal(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A helper killed between creating its temporary file and renaming it leaves
// that file behind under a counter the next process may never reach again.
void remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryInfix);
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(prefix) && is_decimal(name.substr(prefix.size()))) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

std::uint64_t nanoseconds_since_1970() {
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return now.count() < 0 ? 0 : static_cast<std::uint64_t>(now.count());
}

// The store and its backups folder are root's own; one that is a link, or
// that is reached through one, would lead root's writes and deletions
// elsewhere. A folder not made yet is fine, unless the way to it has a link.
std::expected<void, WriteError> reached_without_a_link(const std::filesystem::path& folder, WriteStep step) {
  const auto through_a_link = [&] {
    return failure(step, fmt::format("{} is reached through a symbolic link, and following it would write "
                                     "elsewhere",
                                     folder.string()));
  };
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    const int error = errno;
    if (error != ENOENT) return os_failure(step, error);
    if (!folder.is_absolute() || !folder.has_relative_path()) return {};
    const auto parent = hosts_base::open_folder_without_links(folder.parent_path());
    if (!parent && parent.error() == ELOOP) return through_a_link();
    return {};
  }
  if (S_ISLNK(info.st_mode)) {
    return failure(
        step, fmt::format("{} is a symbolic link, and following it would write elsewhere", folder.string()));
  }
  if (!S_ISDIR(info.st_mode)) return os_failure(step, ENOTDIR);
  if (!folder.is_absolute()) return {};
  const auto walked = hosts_base::open_folder_without_links(folder);
  if (walked) return {};
  if (walked.error() == ELOOP) return through_a_link();
  return os_failure(step, walked.error());
}

// The snapshot is written like the target: a crash or a full disk while it
// is written must never leave a truncated snapshot that a removal would
// later put back as the hosts file.
std::expected<void, WriteError> keep_snapshot(const std::filesystem::path& store, std::string_view current) {
  if (auto plain = reached_without_a_link(store, WriteStep::KeepingSnapshot); !plain) return plain;
  const auto snapshot = hosts_paths::snapshot_file(store);
  auto incoming = snapshot;
  incoming += ".incoming";
  struct stat info {};
  if (::lstat(snapshot.c_str(), &info) == 0) return {};
  if (auto made = hosts_base::make_folders(store, kFolderMode); !made) {
    return os_failure(WriteStep::KeepingSnapshot, made.error());
  }
  if (auto kept = hosts_base::write_atomically(snapshot, current, durable(incoming, true)); !kept) {
    return os_failure(WriteStep::KeepingSnapshot, kept.error());
  }
  return {};
}

void rotate(const std::filesystem::path& folder, std::vector<std::string> names) {
  if (names.size() <= backups_kept) return;
  std::sort(names.begin(), names.end());
  for (std::size_t i = 0; i + backups_kept < names.size(); ++i) ::unlink((folder / names[i]).c_str());
}

// Whether the pieces one after another are exactly `current`. A piece that
// is a view into the same place of `current` holds its octets without a look.
bool holds_already(std::string_view current, std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (const auto piece : pieces) size += piece.size();
  if (size != current.size()) return false;
  std::size_t at = 0;
  for (const auto piece : pieces) {
    const auto here = current.substr(at, piece.size());
    if (here.data() != piece.data() && here != piece) return false;
    at += piece.size();
  }
  return true;
}

// The new content under a temporary name beside the target, synced: what
// the target is replaced with once the backup is in place.
std::expected<std::filesystem::path, WriteError> write_temporary(const Paths& paths,
                                                                 std::span<const std::string_view> content,
                                                                 std::uint64_t counter) {
  remove_stale_temporaries(paths.target);
  auto temporary = temporary_beside(paths.target, counter);
  auto created = hosts_base::create_new(temporary, kFileMode);
  if (!created) return os_failure(WriteStep::CreatingTemporary, created.error());

  auto fail = [&](std::unexpected<WriteError> error) -> std::expected<std::filesystem::path, WriteError> {
    created->reset();
    ::unlink(temporary.c_str());
    return error;
  };
  if (const int error = hosts_base::write_all(created->get(), content); error != 0) {
    return fail(os_failure(WriteStep::WritingContent, error));
  }
  if (auto synced = hosts_base::sync(created->get()); !synced) {
    return fail(os_failure(WriteStep::FlushingToDisk, synced.error()));
  }
  if (const int error = created->close(); error != 0)
    return fail(os_failure(WriteStep::FlushingToDisk, error));
  return temporary;
}

std::expected<void, WriteError> put_in_place(const Paths& paths, const std::filesystem::path& temporary,
                                             Platform& platform) {
  auto fail = [&](std::unexpected<WriteError> error) -> std::expected<void, WriteError> {
    ::unlink(temporary.c_str());
    return error;
  };
  if (auto restored = platform.restore_permissions(temporary); !restored) {
    return fail(failure(WriteStep::RestoringOwnerAndMode, restored.error().message()));
  }
  if (auto replaced = platform.replace(temporary, paths.target); !replaced) {
    return fail(failure(WriteStep::ReplacingTarget, replaced.error().message()));
  }
  // The rename is only durable once the folder that holds the name is synced.
  if (auto synced = hosts_base::sync_folder(paths.target.parent_path()); !synced) {
    return failure(WriteStep::ReplacingTarget,
                   fmt::format("the target was replaced, but its folder could not be flushed to disk: {}",
                               hosts_base::error_text(synced.error())));
  }
  return {};
}

// The backup and the new content are written side by side, for a large file
// takes as long to copy as to write anew; the target is replaced only once
// both are whole. When the backup fails, what was written meanwhile is thrown
// away and both are written again one after the other, so that the failure
// is the one a write in that order meets (a full disk with room for the
// backup alone fails at the new content).
std::expected<void, WriteError> back_up_and_replace(const Paths& paths, std::string_view current,
                                                    std::span<const std::string_view> content,
                                                    Platform& platform, std::uint64_t& counter) {
  const std::uint64_t before = counter;
  std::expected<void, WriteError> backed_up;
  auto written = [&] {
    std::jthread backing_up;
    try {
      backing_up = std::jthread([&] { backed_up = make_backup(paths.store, current, counter); });
      hosts_base::keep_off_this_processor(backing_up);
    } catch (const std::system_error&) {
      // No thread to be had: the backup first, then the new content.
      backed_up = make_backup(paths.store, current, counter);
    }
    return write_temporary(paths, content, before + 1);
  }();
  if (!backed_up) {
    if (written) ::unlink(written->c_str());
    counter = before;
    if (auto again = make_backup(paths.store, current, counter); !again) return again;
    written = write_temporary(paths, content, counter);
  }
  if (!written) return std::unexpected(std::move(written.error()));
  return put_in_place(paths, *written, platform);
}

}  // namespace

Paths Paths::system() {
  return {hosts_paths::system_file(), hosts_paths::store_directory()};
}

std::string_view text_of(WriteStep step) {
  switch (step) {
    case WriteStep::ReadingCurrent:
      return "reading the current file";
    case WriteStep::ReadingSnapshot:
      return "reading the snapshot taken before the first apply";
    case WriteStep::CheckingAgainstSnapshot:
      return "checking the file against the snapshot";
    case WriteStep::RemovingStore:
      return "removing what the privileged side kept";
    case WriteStep::KeepingSnapshot:
      return "keeping the snapshot taken before the first apply";
    case WriteStep::MakingBackup:
      return "making a backup";
    case WriteStep::CreatingTemporary:
      return "creating the temporary file beside the target";
    case WriteStep::WritingContent:
      return "writing the content";
    case WriteStep::FlushingToDisk:
      return "flushing the content to disk";
    case WriteStep::RestoringOwnerAndMode:
      return "restoring the target's owner and mode";
    case WriteStep::ReplacingTarget:
      return "replacing the target";
  }
  return "an unknown step";
}

std::string WriteError::text() const {
  return fmt::format("{}: {}", text_of(step), detail);
}

std::expected<void, WriteError> make_backup(const std::filesystem::path& store, std::string_view current,
                                            std::uint64_t& counter) {
  const auto folder = hosts_paths::backups_directory(store);
  if (auto plain = reached_without_a_link(store, WriteStep::MakingBackup); !plain) return plain;
  if (auto plain = reached_without_a_link(folder, WriteStep::MakingBackup); !plain) return plain;
  if (auto made = hosts_base::make_folders(folder, kFolderMode); !made) {
    return os_failure(WriteStep::MakingBackup, made.error());
  }
  ++counter;
  const auto name = fmt::format("hosts-{:024}-{:06}", nanoseconds_since_1970(), counter);
  // A backup need not survive a crash, so it is not synced.
  const auto how = durable(folder / kIncomingBackup, false);
  if (auto kept = hosts_base::write_atomically(folder / name, current, how); !kept) {
    return os_failure(WriteStep::MakingBackup, kept.error());
  }

  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return os_failure(WriteStep::MakingBackup, errno);
  std::vector<std::string> backups;
  int listing_error = 0;
  for (;;) {
    errno = 0;  // readdir tells the end from a failure only through errno
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      listing_error = errno;
      break;
    }
    const std::string_view entry_name = entry->d_name;
    if (entry_name.size() >= 6 && entry_name.starts_with("hosts-") && hosts_base::is_utf8(entry_name)) {
      backups.emplace_back(entry_name);
    }
  }
  ::closedir(listing);
  if (listing_error != 0) return os_failure(WriteStep::MakingBackup, listing_error);
  rotate(folder, std::move(backups));
  return {};
}

std::expected<std::string, WriteError> read_current(const Paths& paths, Platform& platform) {
  constexpr std::string_view kLink = "the target is a symbolic link, and following it would write elsewhere";
  constexpr std::string_view kNotRegular = "the target is not a regular file";
  struct stat info {};
  if (::lstat(paths.target.c_str(), &info) != 0) {
    return failure(WriteStep::ReadingCurrent,
                   fmt::format("the target file could not be examined: {}", hosts_base::error_text(errno)));
  }
  if (S_ISLNK(info.st_mode)) return failure(WriteStep::ReadingCurrent, std::string(kLink));
  // Reading a FIFO or a device could block the helper for ever.
  if (!S_ISREG(info.st_mode)) return failure(WriteStep::ReadingCurrent, std::string(kNotRegular));

  if (auto redirected = platform.reject_if_redirected(paths.target); !redirected) {
    return failure(WriteStep::ReadingCurrent,
                   fmt::format("the target is redirected: {}", redirected.error()));
  }

  // The file may have been swapped since it was examined; the reading does
  // not follow a link and looks at what it opened again.
  auto content = hosts_base::read_file(paths.target, hosts_base::Links::Refuse);
  if (!content) {
    const int error = content.error();
    if (error == ELOOP) return failure(WriteStep::ReadingCurrent, std::string(kLink));
    if (error == EISDIR || error == hosts_base::not_a_regular_file) {
      return failure(WriteStep::ReadingCurrent, std::string(kNotRegular));
    }
    return os_failure(WriteStep::ReadingCurrent, error);
  }
  return std::move(*content);
}

std::expected<bool, WriteError> write(const Paths& paths, std::string_view content, Platform& platform,
                                      std::uint64_t& counter) {
  auto current = read_current(paths, platform);
  if (!current) return std::unexpected(std::move(current.error()));
  return write_over(paths, *current, content, platform, counter);
}

std::expected<bool, WriteError> write_over(const Paths& paths, std::string_view current,
                                           std::string_view content, Platform& platform,
                                           std::uint64_t& counter) {
  return write_over(paths, current, std::span(&content, 1), platform, counter);
}

std::expected<bool, WriteError> write_over(const Paths& paths, std::string_view current,
                                           std::span<const std::string_view> content, Platform& platform,
                                           std::uint64_t& counter) {
  if (holds_already(current, content)) return false;

  if (auto kept = keep_snapshot(paths.store, current); !kept) return std::unexpected(std::move(kept.error()));
  if (auto replaced = back_up_and_replace(paths, current, content, platform, counter); !replaced) {
    return std::unexpected(std::move(replaced.error()));
  }
  return true;
}

std::expected<bool, WriteError> restore(const Paths& paths, Platform& platform, std::uint64_t& counter) {
  if (auto plain = reached_without_a_link(paths.store, WriteStep::ReadingSnapshot); !plain) {
    return std::unexpected(std::move(plain.error()));
  }
  auto snapshot = hosts_base::read_file(hosts_paths::snapshot_file(paths.store));
  if (!snapshot) {
    if (snapshot.error() == ENOENT) return false;
    return os_failure(WriteStep::ReadingSnapshot, snapshot.error());
  }
  auto changed = write(paths, *snapshot, platform, counter);
  if (!changed) return changed;

  auto now = hosts_base::read_file(paths.target);
  if (!now) return os_failure(WriteStep::CheckingAgainstSnapshot, now.error());
  if (*now != *snapshot) {
    return failure(WriteStep::CheckingAgainstSnapshot,
                   "the file does not match the snapshot taken before the first apply");
  }
  return *changed;
}

std::expected<void, WriteError> remove_everything(const Paths& paths, Platform& platform,
                                                  std::uint64_t& counter) {
  if (auto restored = restore(paths, platform, counter); !restored) {
    return std::unexpected(std::move(restored.error()));
  }
  std::error_code error;
  std::filesystem::remove_all(paths.store, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    return failure(WriteStep::RemovingStore, error.message());
  }
  return {};
}

}  // namespace hosts_helper_core::write
