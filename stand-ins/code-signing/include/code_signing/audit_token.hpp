#pragma once
// Who sent a message, as the kernel tells the receiving end of a local
// socket: the sender's process, user and group, a pidfd that pins that very
// process so that a recycled process id cannot stand in for it, and its
// program image as it was when it was pinned.

#include <sys/types.h>

namespace code_signing {

struct AuditToken {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  // Owned by whoever filled the token; it must stay open while the token is
  // checked. -1 when the process could not be pinned.
  int pidfd = -1;
  // /proc/<pid>/auxv, opened when the process was pinned. It stays bound to
  // the address space of that moment: once the process has executed another
  // program it reads as empty, or no longer as the process's own does. Owned
  // and kept open like the pidfd; -1 when the image could not be pinned.
  int image = -1;
};

}  // namespace code_signing
