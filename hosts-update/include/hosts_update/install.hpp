#pragma once
// Replacing the running application bundle with a downloaded one: probe,
// download into a staging folder beside the bundle, unpack, judge, swap with
// a roll-back, register the helper again.

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "hosts_update/fetch.hpp"
#include "hosts_update/refusal.hpp"

namespace hosts_update::install {

// Decides whether an unpacked bundle may replace the running one.
class Judge {
 public:
  virtual ~Judge() = default;
  virtual bool is_ours(const std::filesystem::path& bundle) = 0;
};

// Registers the helper again after a swap; true when it then stands ready.
class Reregister {
 public:
  virtual ~Reregister() = default;
  virtual bool again() = 0;
};

inline constexpr std::string_view probe_name = ".tarnwick-can-i-write-here";
inline constexpr std::chrono::seconds download_time_out{300};

// The folder ".tarnwick-update-<process id>" beside the bundle, removed with
// everything in it when the value ends unless it is kept.
class Staging {
 public:
  // Made fresh: whatever lay under that name before is removed first.
  static std::optional<Staging> make(const std::filesystem::path& beside);

  Staging(Staging&& other) noexcept;
  Staging& operator=(Staging&&) = delete;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging();

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path archive() const { return folder_ / "archive.zip"; }
  std::filesystem::path opened() const { return folder_ / "opened"; }
  std::filesystem::path previous() const { return folder_ / "previous"; }

  // Leaves the folder in place, for a previous bundle that could not be put back.
  void keep() { kept_ = true; }

  static std::string name();

 private:
  explicit Staging(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
  bool kept_ = false;
};

// Whether an install can write where the bundle lies: an empty probe file is
// made beside it and removed again.
bool can_be_replaced(const std::filesystem::path& bundle);

// Downloads the archive, unpacks it, has the judge look at it and swaps it in
// for the bundle, which must be an application bundle (a real folder named
// *.app holding "Contents"). The re-registration is called once after a swap.
std::expected<void, Refusal> install(fetch::Fetch& fetcher, Judge& judge, Reregister& reregister,
                                     std::string_view archive_address, const std::filesystem::path& bundle);

}  // namespace hosts_update::install
