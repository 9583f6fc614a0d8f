// The application as a login item: a desktop autostart entry of ours in the
// person's ~/.config/autostart. An entry of that name without our marker line
// belongs to someone else and is never rewritten or removed.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "files.hpp"
#include "hosts_base/io.hpp"
#include "hosts_base/text.hpp"
#include "hosts_paths/paths.hpp"
#include "service_manager/app_service.hpp"
#include "services.hpp"

namespace service_manager::login_item {
namespace {

constexpr std::size_t kLargestEntry = 64 * 1024;

enum class Found { Nothing, Ours, NotOurs };

Found look(const std::filesystem::path& entry, std::string_view identifier) {
  struct stat info {};
  if (::lstat(entry.c_str(), &info) != 0) {
    // What cannot be looked at may be somebody's; only a missing entry is free.
    return errno == ENOENT || errno == ENOTDIR ? Found::Nothing : Found::NotOurs;
  }
  auto text = hosts_base::read_file(entry, hosts_base::Links::Refuse, kLargestEntry);
  if (!text) return Found::NotOurs;
  const std::string marker = login_item_marker(identifier);
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (rest.substr(0, end) == marker) return Found::Ours;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return Found::NotOurs;
}

// A value of a desktop entry: UTF-8 without control characters (a line break
// would start a key of its own).
bool fits_a_value(std::string_view text) {
  if (!hosts_base::is_utf8(text)) return false;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The program as one argument of an Exec line: between double quotes with
// the quoting rule's escapes, then the string rule's doubled backslashes, and
// "%" doubled so that it is not read as a field code.
std::string exec_argument(std::string_view program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

// The name as a string value: backslashes doubled.
std::string string_value(std::string_view text) {
  std::string value;
  for (char c : text) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::expected<std::filesystem::path, std::string> entry_of(const std::string& identifier) {
  if (!files::is_plain_name(identifier)) {
    return std::unexpected(fmt::format("No application is known as {}.", hosts_base::quoted(identifier)));
  }
  const std::filesystem::path home = hosts_paths::home_directory();
  if (home.empty()) return std::unexpected("There is no home folder to keep the login item in.");
  return login_item_entry(home, identifier);
}

}  // namespace

long status(const std::string& identifier) {
  if (!files::is_plain_name(identifier)) return not_found;
  auto entry = entry_of(identifier);
  if (!entry) return not_registered;
  return look(*entry, identifier) == Found::Ours ? enabled : not_registered;
}

std::expected<void, std::string> register_service(const std::string& identifier, const std::string& name) {
  auto entry = entry_of(identifier);
  if (!entry) return std::unexpected(entry.error());
  if (look(*entry, identifier) == Found::NotOurs) {
    return std::unexpected(fmt::format("Another login item is at {}; it was left alone.", entry->string()));
  }
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected("The running program could not be found: " + ec.message());
  if (!fits_a_value(program.native()) || !fits_a_value(name)) {
    return std::unexpected("The program's path or name cannot be written into a login item.");
  }
  std::filesystem::create_directories(entry->parent_path(), ec);
  if (ec) return std::unexpected("The login item could not be written: " + ec.message());
  const std::string text = fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name={}\n"
      "Exec={}\n"
      "{}\n",
      string_value(name), exec_argument(program.native()), login_item_marker(identifier));
  auto written = files::replace(*entry, text, 0644);
  if (!written) return std::unexpected("The login item could not be written: " + written.error());
  return {};
}

std::expected<void, std::string> unregister_service(const std::string& identifier) {
  auto entry = entry_of(identifier);
  if (!entry) return std::unexpected(entry.error());
  switch (look(*entry, identifier)) {
    case Found::Nothing:
      return std::unexpected("The login item is not registered.");
    case Found::NotOurs:
      return std::unexpected(fmt::format("Another login item is at {}; it was left alone.", entry->string()));
    case Found::Ours:
      break;
  }
  if (::unlink(entry->c_str()) != 0) {
    return std::unexpected("The login item could not be removed: " + hosts_base::error_text(errno));
  }
  return {};
}

}  // namespace service_manager::login_item
