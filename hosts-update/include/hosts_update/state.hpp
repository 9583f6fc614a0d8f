#pragma once
// What update checks learned, kept between runs in a small state file, the
// flag that lets one check or install out at a time, and what the update
// line shows.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hosts_update::state {

// Whole seconds since 1970-01-01 00:00:00 UTC.
using Time = std::int64_t;

// The current time as whole seconds since 1970.
Time now();

struct NoNetwork {
  friend bool operator==(const NoNetwork&, const NoNetwork&) = default;
};
struct TookTooLong {
  friend bool operator==(const TookTooLong&, const TookTooLong&) = default;
};
struct NotThere {
  friend bool operator==(const NotThere&, const NotThere&) = default;
};
struct ServerRefused {
  std::uint16_t status = 0;
  friend bool operator==(const ServerRefused&, const ServerRefused&) = default;
};
struct Unreadable {
  friend bool operator==(const Unreadable&, const Unreadable&) = default;
};

// Why a check or a download failed.
using Reason = std::variant<NoNetwork, TookTooLong, NotThere, ServerRefused, Unreadable>;

// NoNetwork, ServerRefused(503), ...
std::string debug(const Reason& reason);

// A manifest seen, and when.
struct Answer {
  std::string version;
  std::string archive;
  Time learned = 0;
  friend bool operator==(const Answer&, const Answer&) = default;
};

// Answer { version: "1.2.3", archive: "https://…", learned: 1700000000 }
std::string debug(const Answer& answer);

// What the last checks learned.
struct Knowledge {
  std::optional<Answer> answer;   // the last manifest seen; a failed check keeps it
  std::optional<Time> asked;      // the last check, successful or not
  std::optional<Reason> failure;  // why the last check failed; never stored

  // Empty knowledge for a file that cannot be read or does not hold the keys
  // with the right types (a negative time included).
  static Knowledge read_from(const std::filesystem::path& path);

  // Writes the file over whatever it held, making its folder first.
  std::expected<void, std::string> write_to(const std::filesystem::path& path) const;

  friend bool operator==(const Knowledge&, const Knowledge&) = default;
};

// The file's text for this knowledge: one "key = value" line per present key.
std::expected<std::string, std::string> rendered(const Knowledge& knowledge);

class OneAtATime;

// Proof that a check or install is out; the flag drops when it ends.
class InFlight {
 public:
  InFlight(InFlight&& other) noexcept : flag_(std::move(other.flag_)) {}
  InFlight& operator=(InFlight&&) = delete;
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  ~InFlight();

 private:
  friend class OneAtATime;
  explicit InFlight(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

// One flag shared by every copy: copies handed to worker threads all see and
// claim the same one.
class OneAtATime {
 public:
  OneAtATime() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

  // A guard when nothing was out; none when something already is.
  std::optional<InFlight> begin();
  bool running() const;

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

struct NothingYet {
  friend bool operator==(const NothingYet&, const NothingYet&) = default;
};
struct Checking {
  friend bool operator==(const Checking&, const Checking&) = default;
};
struct UpToDate {
  Time learned = 0;
  friend bool operator==(const UpToDate&, const UpToDate&) = default;
};
struct Offer {
  std::string version;
  Time learned = 0;
  friend bool operator==(const Offer&, const Offer&) = default;
};
struct Failed {
  Reason reason;
  friend bool operator==(const Failed&, const Failed&) = default;
};

// What the update line shows.
using Showing = std::variant<NothingYet, Checking, UpToDate, Offer, Failed>;

Showing showing(const Knowledge& knowledge, bool busy, std::optional<std::string_view> running_version);

}  // namespace hosts_update::state
