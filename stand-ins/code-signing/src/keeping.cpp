#include "keeping.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>

namespace code_signing {
namespace {

bool earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec settled_before(const timespec& now) {
  const auto settled = std::chrono::duration_cast<std::chrono::nanoseconds>(settled_for).count();
  const long long at = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec - settled;
  return timespec{static_cast<time_t>(at / 1'000'000'000LL), static_cast<long>(at % 1'000'000'000LL)};
}

// File systems that stamp the file on every change of its content, a write
// through a shared mapping included once its pages have been written back.
// Memory-backed ones stamp no write through a mapping, and remote or
// user-space ones answer as their server pleases: never kept.
bool stamps_every_change(int fd) {
  struct statfs where {};
  if (::fstatfs(fd, &where) != 0) return false;
  constexpr long ext4 = 0xEF53;
  constexpr long xfs = 0x58465342;
  constexpr long btrfs = 0x9123683E;
  const long type = static_cast<long>(where.f_type);
  return type == ext4 || type == xfs || type == btrfs;
}

// Writes the file's dirty pages back and waits: every mapping's pages are
// then read-only to it, so its next write faults, and the fault stamps the
// file.
bool written_back(int fd) {
  return ::sync_file_range(
             fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0;
}

}  // namespace

Keeping::Keeping(KeptDigests& kept, const AuditToken& token) : kept_(kept) {
  ::clock_gettime(CLOCK_REALTIME, &started_);
  if (kept_.pid == token.pid && kept_.pidfd == token.pidfd && kept_.image == token.image) {
    offered_ = std::move(kept_.files);
  }
  kept_ = KeptDigests{.pid = token.pid, .pidfd = token.pidfd, .image = token.image, .files = {}};
}

std::expected<DigestedFile, std::int32_t> Keeping::digest(int fd, std::string* text,
                                                          std::uint64_t keep_at_most) {
  if (text != nullptr) return digest_file(fd, text, keep_at_most);
  struct stat now {};
  if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) {
    const auto kept = std::find_if(offered_.begin(), offered_.end(), [&](const KeptFile& file) {
      return file.device == now.st_dev && file.inode == now.st_ino &&
             file.size == static_cast<std::uint64_t>(now.st_size) && same_time(file.changed, now.st_ctim) &&
             same_time(file.modified, now.st_mtim);
    });
    if (kept != offered_.end()) {
      const std::lock_guard guard(next_lock_);
      next_.push_back(*kept);
      DigestedFile out;
      out.digest = kept->digest;
      out.size = kept->size;
      out.mode = static_cast<std::uint32_t>(now.st_mode);
      out.inode = now.st_ino;
      out.device = now.st_dev;
      out.changed = now.st_ctim;
      out.modified = now.st_mtim;
      out.stamps_held = true;
      return out;
    }
  }
  const bool may_keep = stamps_every_change(fd) && written_back(fd);
  auto digested = digest_file(fd, nullptr, 0);
  if (digested && may_keep && digested->stamps_held) {
    const timespec settled = settled_before(started_);
    if (earlier(digested->changed, settled) && earlier(digested->modified, settled)) {
      const std::lock_guard guard(next_lock_);
      next_.push_back(KeptFile{digested->device, digested->inode, digested->size, digested->changed,
                               digested->modified, digested->digest});
    }
  }
  return digested;
}

void Keeping::passed() {
  kept_.files = std::move(next_);
  next_.clear();
}

}  // namespace code_signing
