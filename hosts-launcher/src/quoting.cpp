#include <string>

#include "hosts_base/text.hpp"
#include "hosts_launcher/launcher.hpp"

namespace hosts_launcher {
namespace {

std::expected<std::string, Unquotable> quote_path(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  if (!hosts_base::is_utf8(bytes)) return std::unexpected(Unquotable{});
  return single_quote(bytes);
}

}  // namespace

std::expected<std::string, Unquotable> single_quote(std::string_view text) {
  // The shell reads a line break as the end of the command, and a NUL cuts
  // the text short; anything else is taken literally between single quotes.
  if (text.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    return std::unexpected(Unquotable{});
  }
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::expected<std::string, Unquotable> launcher_script(const std::filesystem::path& executable) {
  auto quoted = quote_path(executable);
  if (!quoted) return std::unexpected(quoted.error());
  std::string script = "#!/bin/sh\n";
  script += launcher_marker;
  script += "\nexec " + *quoted + " \"$@\"\n";
  return script;
}

std::expected<std::string, Unquotable> profile_block(const std::filesystem::path& folder) {
  auto quoted = quote_path(folder);
  if (!quoted) return std::unexpected(quoted.error());
  // The next install cuts the block out by its markers: one inside the
  // quotes would end the cut there and leave the rest of the line to run.
  if (quoted->find(block_opening) != std::string::npos || quoted->find(block_closing) != std::string::npos)
    return std::unexpected(Unquotable{});
  std::string block(block_opening);
  block += "\nexport PATH=" + *quoted + ":$PATH\n";
  block += block_closing;
  return block;
}

}  // namespace hosts_launcher
