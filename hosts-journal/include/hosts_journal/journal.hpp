#pragma once
// One-line records of what a program does: a UTC time stamp, a space, the
// text and a line end, appended to a journal file and echoed to standard
// error. Journaling never fails for the caller: every error is swallowed.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace hosts_journal {

// Who the journal file belongs to, which decides how it is created.
enum class Keeper {
  // A person's own program: folders 0777 and the file 0666, both before the
  // process umask.
  Person,
  // The privileged helper: folders exactly 0755 and the file exactly 0644
  // whatever the umask, reached from / through no symbolic link, never
  // appended through a second hard link (such a name is dropped and the
  // journal started afresh), and the file bounded in size (below). One
  // writer of the process at a time.
  Helper,
};

// A helper journal that has reached this size is moved aside to the same
// name with ".1" added (replacing the one before) and started afresh, so the
// two take at most about twice this.
inline constexpr std::size_t helper_journal_octets = 1024 * 1024;

// The current time as "YYYY-MM-DD HH:MM:SSZ".
std::string stamp();

// The same form for a given instant; fractions of a second are dropped and an
// instant before 1970 reads as 1970-01-01 00:00:00Z.
std::string stamp_at(std::chrono::system_clock::time_point when);

// Appends one record to the file (creating its folders as needed) and echoes
// it to standard error first, so the echo is there even when the file is not.
void note(const std::filesystem::path& file, std::string_view text, Keeper keeper = Keeper::Person);

// Writes one record to standard error only.
void say(std::string_view text);

}  // namespace hosts_journal
