/*
 * Puts a live listener behind a socket path, either on a thread with this process's own user or in
 * a forked child that has dropped to another. The user matters because the kernel reports the
 * listener's credentials to whoever connects. Both close each connection at once, and a failed
 * start shows only in listening().
 */
#include "service_manager/testing.hpp"

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>


#include "hosts_base/unix_address.hpp"

namespace service_manager::testing {

int listen_at(const std::filesystem::path& path) {
  const auto address = hosts_base::unix_address(path);
  if (!address) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

ThreadListener::ThreadListener(const std::filesystem::path& path) : fd_(listen_at(path)) {
  if (fd_ < 0) return;
  thread_ = std::thread([fd = fd_] {
    while (true) {
      const int connection = ::accept(fd, nullptr, nullptr);
      if (connection < 0) return;  // shut down
      ::close(connection);
    }
  });
}

// Shutting down wakes the blocked accept, which ends the loop; without it the join would wait
// forever. The descriptor is closed after the join, so the thread never uses a reused number. The
// socket's file stays behind.
ThreadListener::~ThreadListener() {
  if (fd_ < 0) return;
  ::shutdown(fd_, SHUT_RDWR);
  thread_.join();
  ::close(fd_);
}

ChildListener::ChildListener(const std::filesystem::path& path, uid_t uid) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    // The user goes last: once root is given up, the groups can no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(1);
    const int fd = listen_at(path);
    if (fd < 0) ::_exit(2);
    const char byte = 'r';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
    while (true) {
      const int connection = ::accept(fd, nullptr, nullptr);
      if (connection >= 0) ::close(connection);
    }
  }
  ::close(ready[1]);
  // The read waits until the child listens. If the child exits early, the pipe's last write end
  // closes and the read returns 0, so listening_ stays false; this needs the parent's own write
  // end closed first.
  char byte = 0;
  listening_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
}

ChildListener::~ChildListener() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace service_manager::testing
