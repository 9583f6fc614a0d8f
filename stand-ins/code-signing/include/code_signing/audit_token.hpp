#pragma once
// Who sent a message, as the kernel tells the receiving end of a local
// socket: the sender's process, user and group, and a pidfd that pins that
// very process so that a recycled process id cannot stand in for it.

#include <sys/types.h>

namespace code_signing {

struct AuditToken {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  // Owned by whoever filled the token; it must stay open while the token is
  // checked. -1 when the process could not be pinned.
  int pidfd = -1;
};

}  // namespace code_signing
