#pragma once
// Helpers that listen on a daemon's socket: a thread of this process, or a
// forked child that first drops to another user.

#include <sys/types.h>

#include <filesystem>
#include <thread>

namespace service_manager::testing {

// A listening socket at `path`, or -1. Only async-signal-safe calls, so a
// forked child may use it.
int listen_at(const std::filesystem::path& path);

// Listens at the path and accepts connections on a thread until destroyed.
class ThreadListener {
 public:
  explicit ThreadListener(const std::filesystem::path& path);
  ~ThreadListener();
  ThreadListener(const ThreadListener&) = delete;
  ThreadListener& operator=(const ThreadListener&) = delete;
  bool listening() const { return fd_ >= 0; }

 private:
  int fd_;
  std::thread thread_;
};

// A forked child that becomes `uid` and then listens at the path until it is
// killed when the value goes away.
class ChildListener {
 public:
  ChildListener(const std::filesystem::path& path, uid_t uid);
  ~ChildListener();
  ChildListener(const ChildListener&) = delete;
  ChildListener& operator=(const ChildListener&) = delete;
  bool listening() const { return listening_; }

 private:
  pid_t pid_ = -1;
  bool listening_ = false;
};

}  // namespace service_manager::testing
