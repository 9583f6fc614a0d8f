#pragma once
// Hashes an open regular file from its first octet to its last.

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <expected>
#include <string>

#include "code_signing/keys.hpp"

namespace code_signing {

struct DigestedFile {
  Digest digest{};
  std::uint64_t size = 0;
  std::uint32_t mode = 0;
  ino_t inode = 0;
  dev_t device = 0;
  bool kept_whole = false;  // the whole content fitted into the kept text
  // The stamps after the read, and whether they were the same before it.
  timespec changed{};
  timespec modified{};
  bool stamps_held = false;
};

inline bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Refuses anything but a regular file, and a file whose size changed while
// it was read. With `kept`, the content is also copied there while it is no
// longer than `keep_at_most`.
std::expected<DigestedFile, std::int32_t> digest_file(int fd, std::string* kept, std::uint64_t keep_at_most);

}  // namespace code_signing
