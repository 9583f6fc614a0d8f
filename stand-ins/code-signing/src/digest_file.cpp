/*
 * Streams an open file through SHA-256 in reads of 64 KiB and returns the digest with the file's
 * identity, mode and time stamps. One fstat before the reading and one after it bracket the
 * content, so that a change of size becomes an error and a change of stamps is reported to the
 * caller.
 */
#include "digest_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "code_signing/status.hpp"
#include "crypto.hpp"

namespace code_signing {
namespace {

struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { crypto().md_ctx_free(ctx); }
};

}  // namespace

std::expected<DigestedFile, std::int32_t> digest_file(int fd, std::string* kept, std::uint64_t keep_at_most) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return std::unexpected(status::unreadable_file);
  if (!S_ISREG(before.st_mode)) return std::unexpected(status::forbidden_file);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(crypto().md_ctx_new());
  if (!ctx || crypto().digest_init(ctx.get(), crypto().sha256(), nullptr) != 1) {
    return std::unexpected(status::unreadable_file);
  }
  DigestedFile out;
  out.kept_whole = kept != nullptr;
  // From the heap rather than the stack: the stacks of the threads that hash
  // are handed back to the kernel as each ends, and would be faulted in
  // afresh at every check, while freed heap stays mapped for the next.
  constexpr std::size_t buffer_size = 1 << 16;
  // The nothrow form turns a failed allocation into a status, like the other failures here,
  // instead of an exception.
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
  if (!buffer) return std::unexpected(status::unreadable_file);
  off_t offset = 0;
  while (true) {
    // Reading at an explicit offset ignores and preserves the descriptor's own position, so the
    // same descriptor can be hashed again from its start.
    const ssize_t got = ::pread(fd, buffer.get(), buffer_size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(status::unreadable_file);
    if (got == 0) break;
    if (crypto().digest_update(ctx.get(), buffer.get(), static_cast<std::size_t>(got)) != 1) {
      return std::unexpected(status::unreadable_file);
    }
    offset += got;
    if (out.kept_whole) {
      // Crossing the limit ends only the copying; hashing goes on. With a limit of 100000, a first
      // read of 65536 octets is kept, and a second full one brings the offset to 131072, so the
      // text is emptied and kept_whole turns false.
      if (static_cast<std::uint64_t>(offset) > keep_at_most) {
        out.kept_whole = false;
        kept->clear();
      } else {
        kept->append(buffer.get(), static_cast<std::size_t>(got));
      }
    }
  }
  unsigned int length = 0;
  if (crypto().digest_final(ctx.get(), out.digest.data(), &length) != 1 || length != out.digest.size()) {
    return std::unexpected(status::unreadable_file);
  }
  struct stat after {};
  // Both sizes must equal the octets actually hashed, which also catches a file that grew or
  // shrank and then returned to its old size around a short read.
  if (::fstat(fd, &after) != 0 || after.st_size != before.st_size || after.st_size != offset) {
    return std::unexpected(status::contents_altered);
  }
  out.size = static_cast<std::uint64_t>(offset);
  out.mode = static_cast<std::uint32_t>(after.st_mode);
  out.inode = after.st_ino;
  out.device = after.st_dev;
  out.changed = after.st_ctim;
  out.modified = after.st_mtim;
  // Differing stamps are no error here: Keeping reads this flag and keeps a digest for later only
  // when it is set.
  out.stamps_held =
      same_time(before.st_ctim, after.st_ctim) && same_time(before.st_mtim, after.st_mtim);
  return out;
}

}  // namespace code_signing
