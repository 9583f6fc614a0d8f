#pragma once
// Writing the hosts file so that it is never left half written: a snapshot
// of the file before the first change (kept until removal), a backup before
// every change (the ten newest), a temporary file beside the target that is
// synced and renamed over it, and putting the first snapshot back.
//
// None of these may run at the same time as another; the caller serialises
// them and guards the backup counter.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "hosts_helper_core/platform.hpp"

namespace hosts_helper_core::write {

struct Paths {
  std::filesystem::path target;  // the hosts file
  std::filesystem::path store;   // the helper's own folder

  // The system hosts file and the helper's store folder.
  static Paths system();
};

// Where a write failed, in the order the steps run.
enum class WriteStep {
  ReadingCurrent,
  ReadingSnapshot,
  CheckingAgainstSnapshot,
  RemovingStore,
  KeepingSnapshot,
  MakingBackup,
  CreatingTemporary,
  WritingContent,
  FlushingToDisk,
  RestoringOwnerAndMode,
  ReplacingTarget,
};

// "reading the current file", "making a backup", ...
std::string_view text_of(WriteStep step);

struct WriteError {
  WriteStep step;
  std::string detail;

  // "{step}: {detail}"
  std::string text() const;

  friend bool operator==(const WriteError&, const WriteError&) = default;
};

// How many backups are kept.
inline constexpr std::size_t backups_kept = 10;

// Writes `content` into the target unless it already holds exactly that.
// Returns whether the target changed.
std::expected<bool, WriteError> write(const Paths& paths, std::string_view content, Platform& platform,
                                      std::uint64_t& counter);

// The two halves of `write`, for a caller that needs the current content
// itself: the target's content, from a regular file reached without a link
// and not redirected (fails only at ReadingCurrent); and the write of
// `content` over a target that held `current` when it was read, which is
// what is compared, kept as the snapshot and backed up.
std::expected<std::string, WriteError> read_current(const Paths& paths, Platform& platform);
std::expected<bool, WriteError> write_over(const Paths& paths, std::string_view current,
                                           std::string_view content, Platform& platform,
                                           std::uint64_t& counter);
// The same with the content as pieces written one after another, such as a
// rendering whose text outside the block is a view into `current`.
std::expected<bool, WriteError> write_over(const Paths& paths, std::string_view current,
                                           std::span<const std::string_view> content, Platform& platform,
                                           std::uint64_t& counter);

// Keeps one more backup of `current` in store/"backups" and deletes all but
// the ten newest. Fails only at MakingBackup.
std::expected<void, WriteError> make_backup(const std::filesystem::path& store, std::string_view current,
                                            std::uint64_t& counter);

// Writes the snapshot back over the target and checks that it took. Without
// a snapshot there is nothing to put back. Returns whether the target changed.
std::expected<bool, WriteError> restore(const Paths& paths, Platform& platform, std::uint64_t& counter);

// Restores, then deletes the store with everything in it.
std::expected<void, WriteError> remove_everything(const Paths& paths, Platform& platform,
                                                  std::uint64_t& counter);

}  // namespace hosts_helper_core::write
