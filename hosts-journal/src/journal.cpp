#include "hosts_journal/journal.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <mutex>
#include <string>

#include "hosts_base/io.hpp"
#include "hosts_base/walk.hpp"

namespace hosts_journal {
namespace {

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Proleptic Gregorian date of a day count from 1970-01-01 (non-negative).
Civil civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z % 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = 400 * era + yoe + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

std::string record(std::string_view text) {
  std::string line = stamp();
  line.reserve(line.size() + text.size() + 2);
  line += ' ';
  line += text;
  line += '\n';
  return line;
}

// A reader that closed standard error must not end the program: SIGPIPE is
// held back for this thread during the write, and one raised by it is taken
// off again, without touching the process's signal dispositions.
void echo(std::string_view line) {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t old_mask;
  if (::pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask) != 0) return;
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

  if (hosts_base::write_all(STDERR_FILENO, line) == EPIPE && !was_pending) {
    const timespec no_wait{0, 0};
    while (::sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

// Creates the folder and every missing ancestor as the mask allows; an
// existing one is fine.
bool make_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error;
}

// The helper's folder, reached from / through no link; made (exactly 0755)
// when missing.
hosts_base::Fd helper_folder(const std::filesystem::path& folder) {
  auto opened = hosts_base::open_folder_without_links(folder);
  if (!opened && opened.error() == ENOENT && hosts_base::make_folders(folder, 0755)) {
    opened = hosts_base::open_folder_without_links(folder);
  }
  return opened ? std::move(*opened) : hosts_base::Fd();
}

// The helper's journal in its folder, as a file of its own: a name that is a
// second link to some other file is dropped and the journal started afresh.
hosts_base::Fd helper_journal(int folder, const std::string& name) {
  constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    hosts_base::Fd fd(::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, 0644));
    if (fd) {
      ::fchmod(fd.get(), 0644);
      return fd;
    }
    if (errno != EEXIST) return hosts_base::Fd();
    fd = hosts_base::Fd(::openat(folder, name.c_str(), flags));
    if (!fd) return hosts_base::Fd();
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return hosts_base::Fd();
    if (info.st_nlink == 1) return fd;
    if (::unlinkat(folder, name.c_str(), 0) != 0) return hosts_base::Fd();
  }
  return hosts_base::Fd();
}

// One writer at a time: a full journal is moved aside by exactly one of
// several writers, and nobody writes into the file just moved.
std::mutex& helper_journal_lock() {
  static std::mutex lock;
  return lock;
}

void note_for_helper(const std::filesystem::path& file, std::string_view line) {
  std::lock_guard guard(helper_journal_lock());
  const hosts_base::Fd folder = helper_folder(file.parent_path());
  if (!folder) return;
  const std::string name = file.filename().string();
  hosts_base::Fd fd = helper_journal(folder.get(), name);
  if (!fd) return;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return;
  if (static_cast<std::size_t>(info.st_size) >= helper_journal_octets) {
    // Full: moved aside, replacing the one before, and started afresh.
    fd.reset();
    if (::renameat(folder.get(), name.c_str(), folder.get(), (name + ".1").c_str()) != 0) return;
    fd = helper_journal(folder.get(), name);
    if (!fd) return;
  }
  hosts_base::write_all(fd.get(), line);
}

}  // namespace

std::string stamp_at(std::chrono::system_clock::time_point when) {
  const auto since_1970 = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
  const std::int64_t seconds = since_1970 < 0 ? 0 : static_cast<std::int64_t>(since_1970);
  const Civil date = civil_from_days(seconds / 86400);
  const std::int64_t of_day = seconds % 86400;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}Z", date.year, date.month, date.day, of_day / 3600,
                     (of_day % 3600) / 60, of_day % 60);
}

std::string stamp() {
  return stamp_at(std::chrono::system_clock::now());
}

void note(const std::filesystem::path& file, std::string_view text, Keeper keeper) {
  const std::string line = record(text);
  echo(line);
  if (keeper == Keeper::Helper) {
    note_for_helper(file, line);
    return;
  }
  if (!make_folders(file.parent_path())) return;
  const hosts_base::Fd fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd) return;
  hosts_base::write_all(fd.get(), line);
}

void say(std::string_view text) {
  echo(record(text));
}

}  // namespace hosts_journal
