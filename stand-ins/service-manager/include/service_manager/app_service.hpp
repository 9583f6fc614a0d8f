#pragma once
// A small service manager for the helper daemon and the application's login
// item, answering with the status codes of the system's app services.
//
// A daemon is enabled when a helper running as root answers on its socket,
// <root>/run/<label>.sock, which only an administrator can bring about, and
// the person has not withdrawn it. Registering records the person's request
// under their home, so the daemon then requires approval until an
// administrator starts it; unregistering records the withdrawal, so it reads
// not registered until registered again. The login
// item is a desktop autostart entry, ~/.config/autostart/<identifier>.desktop,
// marked as ours; a file of that name that is not ours is never touched.
//
// Nothing here stops or throws: where it cannot find out, it says so in a
// status or an error text.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace service_manager {

// Status codes, as the system's app services number them.
inline constexpr long not_registered = 0;
inline constexpr long enabled = 1;
inline constexpr long requires_approval = 2;
inline constexpr long not_found = 3;

// The folder the machine's sockets are found under: "/" unless a test has
// moved it with ScopedRoot.
std::filesystem::path root();

// For tests: makes `folder` the machine's root (its sockets then lie in
// folder/run) for as long as the value lives.
class ScopedRoot {
 public:
  explicit ScopedRoot(std::filesystem::path folder);
  ~ScopedRoot();
  ScopedRoot(const ScopedRoot&) = delete;
  ScopedRoot& operator=(const ScopedRoot&) = delete;

 private:
  std::filesystem::path old_;
};

// One service: a helper daemon named by its property list, or the running
// application as a login item. Cheap to make; every call looks afresh.
class AppService {
 public:
  // The daemon whose property list is "<label>.plist".
  static AppService daemon(std::string_view plist_name);
  // The running program as the login item of the application `identifier`,
  // shown under `name`.
  static AppService main_app(std::string_view identifier, std::string_view name);

  long status() const;
  // Success, or the reason in words.
  std::expected<void, std::string> register_service() const;
  std::expected<void, std::string> unregister_service() const;

 private:
  enum class Kind { Daemon, LoginItem };
  AppService(Kind kind, std::string name, std::string display_name);

  Kind kind_;
  std::string name_;          // the daemon's label, or the application's identifier
  std::string display_name_;  // the daemon's property list, or the application's name
};

// The socket a daemon's helper answers on: root()/run/<label>.sock.
std::filesystem::path daemon_socket(std::string_view label);
// Where the person's request to register the daemon is kept.
std::filesystem::path daemon_request(const std::filesystem::path& home, std::string_view label);
// Where the person's withdrawal of the daemon is kept: after unregistering,
// the daemon is not registered until registered again, also while a helper
// that an administrator started still answers (stopping it stays theirs).
std::filesystem::path daemon_withdrawal(const std::filesystem::path& home, std::string_view label);
// The login item's autostart entry.
std::filesystem::path login_item_entry(const std::filesystem::path& home, std::string_view identifier);
// The line that marks an autostart entry as ours.
std::string login_item_marker(std::string_view identifier);

}  // namespace service_manager
