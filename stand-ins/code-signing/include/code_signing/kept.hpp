#pragma once
// What the checks of one pinned process keep from one message to the next.
//
// The messages of a connection all come from the process pinned when it
// connected, and its bundle need not be hashed again for each of them. A
// digest kept here stands for a file only while the file is, by device,
// inode, size, change time and modification time, the one that was hashed,
// and it is kept only when no change to the file's content could leave all
// of these as they were:
//   - the file lives on a file system that stamps every change of content (a
//     write, and the first write through a mapping once its pages were
//     written back), and its pages were written back just before it was
//     hashed, so no mapping can write to it afterwards without a stamp;
//   - its stamps were the same before and after it was hashed;
//   - both are older than the start of the check by more than the kernel's
//     clock step and the file system's stamp step (a second at the coarsest),
//     so a change made after the hash cannot carry the same ones.
// Everything but the hashing is checked again on every message: the process,
// its program, its tracer, its mappings, the seal, the bundle's listing, and
// each file's identity and stamps.

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "code_signing/keys.hpp"

namespace code_signing {

// A file as it was when it was hashed.
struct KeptFile {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  timespec changed{};
  timespec modified{};
  Digest digest{};
};

// The digests of one connection's last check that passed. Made for one pin
// (process id, pidfd and image): a check of any other token starts afresh.
struct KeptDigests {
  pid_t pid = 0;
  int pidfd = -1;
  int image = -1;
  std::vector<KeptFile> files;
};

// How long a file's stamps must have stood still before the start of a check
// for its digest to be kept: a stamp step of a second, and the clock's step.
inline constexpr std::chrono::milliseconds settled_for{2000};

}  // namespace code_signing
