#pragma once
// Test material made at run time: an anchor, a team key it certified, and
// bundles laid out and sealed with them.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "code_signing/check.hpp"
#include "hosts_testing/testing.hpp"

namespace signing_fixture {

namespace fs = std::filesystem;

struct Signer {
  code_signing::PrivateKey anchor;
  code_signing::PublicKey anchor_public{};
  code_signing::PrivateKey team_key;
  code_signing::TeamCertificate certificate;

  static Signer make(const std::string& team = "K9QW2RTB4M") {
    Signer signer;
    signer.anchor = code_signing::generate_private_key().value();
    signer.anchor_public = code_signing::public_key_of(signer.anchor);
    signer.team_key = code_signing::generate_private_key().value();
    signer.certificate =
        code_signing::certify(signer.anchor, team, code_signing::public_key_of(signer.team_key)).value();
    return signer;
  }

  // Another team key under the same anchor.
  Signer with_team(const std::string& team) const {
    Signer other = *this;
    other.team_key = code_signing::generate_private_key().value();
    other.certificate =
        code_signing::certify(anchor, team, code_signing::public_key_of(other.team_key)).value();
    return other;
  }
};

inline std::string info_plist(const std::string& identifier, const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>CFBundleIdentifier</key>\n\t<string>" +
         identifier +
         "</string>\n"
         "\t<key>CFBundleShortVersionString</key>\n\t<string>" +
         version + "</string>\n</dict>\n</plist>\n";
}

struct Program {
  std::string name;               // under Contents/MacOS
  std::string client_identifier;  // empty: sealed, but no client
};

struct BundleSpec {
  std::string identifier = "com.example.Tarnwick";
  std::string version = "0.1.0";
  std::vector<Program> programs;
};

// Lays out <folder>/<name> with Info.plist, a resources file and the
// programs (copies of `program_file`), and returns its path. Not sealed.
inline fs::path lay_out(const fs::path& folder, const std::string& name, const BundleSpec& spec,
                        const fs::path& program_file) {
  const fs::path bundle = folder / name;
  fs::create_directories(bundle / "Contents/MacOS");
  fs::create_directories(bundle / "Contents/Resources");
  hosts_testing::write_file(bundle / "Contents/Info.plist", info_plist(spec.identifier, spec.version));
  hosts_testing::write_file(bundle / "Contents/Resources/notes.txt", "resources are sealed too\n");
  for (const Program& program : spec.programs) {
    const fs::path target = bundle / "Contents/MacOS" / program.name;
    if (program_file.empty()) {
      hosts_testing::write_file(target, "#!/bin/false\n" + program.name + "\n");
    } else {
      fs::copy_file(program_file, target);
    }
    ::chmod(target.c_str(), 0755);
  }
  return bundle;
}

inline void seal(const fs::path& bundle, const Signer& signer, const BundleSpec& spec) {
  code_signing::SealRequest request{spec.identifier, {}, signer.team_key, signer.certificate};
  for (const Program& program : spec.programs) {
    if (!program.client_identifier.empty()) {
      request.clients.push_back({program.client_identifier, "Contents/MacOS/" + program.name});
    }
  }
  const auto sealed = code_signing::seal_bundle(bundle, request);
  if (!sealed) throw std::runtime_error("sealing failed: " + sealed.error());
}

inline fs::path make_sealed(const fs::path& folder, const std::string& name, const BundleSpec& spec,
                            const Signer& signer, const fs::path& program_file = {}) {
  const fs::path bundle = lay_out(folder, name, spec, program_file);
  seal(bundle, signer, spec);
  return bundle;
}

// A check keeps the digests only of files left alone for a while
// (code_signing::settled_for): waits until every file of the bundle has been.
inline void wait_until_settled(const fs::path& bundle) {
  const auto stamp = [](const fs::path& path) {
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0) throw std::runtime_error("cannot examine " + path.string());
    const auto at = [](const timespec& time) {
      return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    };
    return std::max<std::chrono::nanoseconds>(at(seen.st_ctim), at(seen.st_mtim));
  };
  std::chrono::nanoseconds newest = stamp(bundle);
  for (const auto& entry : fs::recursive_directory_iterator(bundle))
    newest = std::max(newest, stamp(entry.path()));
  // With a margin for the clock's own step.
  const auto settled = newest + code_signing::settled_for + std::chrono::milliseconds(50);
  while (std::chrono::system_clock::now().time_since_epoch() < settled)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Flips the low bit of the octet at `offset` (counted from the end when
// negative).
inline void flip_octet(const fs::path& file, long offset) {
  std::string bytes = hosts_testing::read_file(file);
  const std::size_t at =
      offset >= 0 ? static_cast<std::size_t>(offset) : bytes.size() - static_cast<std::size_t>(-offset);
  bytes.at(at) = static_cast<char>(bytes.at(at) ^ 1);
  const auto mode = fs::status(file).permissions();
  hosts_testing::write_file(file, bytes);
  fs::permissions(file, mode);
}

}  // namespace signing_fixture

extern char** environ;

namespace signing_fixture {

struct Spawned {
  pid_t pid = -1;
  int our_end = -1;  // the pipe's other end
};

// Starts `program` with a fresh pipe on its standard input (`child_fd` 0) or
// output (1).
inline Spawned spawn_on_pipe(const fs::path& program, std::vector<std::string> arguments, int child_fd) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const int child_end = child_fd == 0 ? pipe_fds[0] : pipe_fds[1];
  const int our_end = child_fd == 0 ? pipe_fds[1] : pipe_fds[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_end, child_fd);
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(child_end);
  if (spawned != 0) {
    ::close(our_end);
    throw std::runtime_error("cannot start " + program.string());
  }
  return {pid, our_end};
}

// A program started for a test, alive until its standard input closes (the
// test programs wait for that) or it is killed; pinned by a pidfd.
class Running {
 public:
  explicit Running(const fs::path& program, std::vector<std::string> arguments = {}) {
    const Spawned spawned = spawn_on_pipe(program, std::move(arguments), 0);
    pid_ = spawned.pid;
    input_ = spawned.our_end;
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) throw std::runtime_error("pidfd_open");
    // The spawn returns once the new program is on its way in, but perhaps
    // before it has its own address space: the image is pinned once the
    // process reports the program as its executable.
    const fs::path proc = fs::path("/proc") / std::to_string(pid_);
    const fs::path running = fs::canonical(program);
    std::error_code error;
    while (fs::read_symlink(proc / "exe", error) != running) {
      if (error && error != std::errc::no_such_file_or_directory && error != std::errc::permission_denied) break;
      ::sched_yield();
    }
    image_ = ::open((proc / "auxv").c_str(), O_RDONLY | O_CLOEXEC);
    if (image_ < 0) throw std::runtime_error("pinning the image");
    // And once the loader's vector is written, which comes last.
    char vector[64];
    while (::pread(image_, vector, sizeof vector, 0) <= 16) ::sched_yield();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    stop();
    if (pidfd_ >= 0) ::close(pidfd_);
    if (image_ >= 0) ::close(image_);
  }

  // Writes to the program's standard input.
  void say(const std::string& text) const {
    if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      throw std::runtime_error("writing to a test program");
  }

  code_signing::AuditToken token() const { return {pid_, ::getuid(), ::getgid(), pidfd_, image_}; }
  pid_t pid() const { return pid_; }

  // Ends the program and collects it; the pidfd stays open.
  void stop() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      reaped_ = true;
    }
  }
  // Ends the program but leaves it a zombie.
  void kill_only() {
    ::kill(pid_, SIGKILL);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int image_ = -1;
  int input_ = -1;
  bool reaped_ = false;
};

}  // namespace signing_fixture
