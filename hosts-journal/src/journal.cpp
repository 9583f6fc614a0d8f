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

#include "hosts_base/io.hpp"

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

// Creates the folder and every missing ancestor; an existing one is fine.
// The helper's are exactly 0755, the person's as the mask allows.
bool make_folders(const std::filesystem::path& folder, Keeper keeper) {
  if (folder.empty()) return true;
  if (keeper == Keeper::Helper) {
    // The helper's folders are root's; one that is a link leads elsewhere.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return hosts_base::make_folders(folder, 0755).has_value();
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error;
}

int open_for_appending(const std::filesystem::path& file, Keeper keeper) {
  if (keeper == Keeper::Person) return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::fchmod(fd, 0644);
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = ::open(file.c_str(), flags);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return -1;
    }
    if (static_cast<std::size_t>(info.st_size) < helper_journal_octets) return fd;
    ::close(fd);
    // Full: moved aside, and a fresh file made on the next attempt.
    std::filesystem::path aside = file;
    aside += ".1";
    if (::rename(file.c_str(), aside.c_str()) != 0) return -1;
  }
  return -1;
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
  if (!make_folders(file.parent_path(), keeper)) return;
  const hosts_base::Fd fd(open_for_appending(file, keeper));
  if (!fd) return;
  hosts_base::write_all(fd.get(), line);
}

void say(std::string_view text) {
  echo(record(text));
}

}  // namespace hosts_journal
