/*
 * Turns line feeds, carriage returns and backslashes into two-character escapes, so a name stays
 * on one line, and turns them back.
 */
#include "hosts_core/escaping.hpp"

namespace hosts_core::escaping {

std::string escape(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash at the very end has no partner and is kept.
    if (c != '\\' || i + 1 == text.size()) {
      out.push_back(c);
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case '\\':
        out.push_back('\\');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      default:
        // Not one of ours: keep both, and let the next character be looked at on its own.
        out.push_back('\\');
        continue;
    }
    // Steps over the pair's second character: two backslashes and an n give one backslash and an
    // n, not a line feed.
    ++i;
  }
  return out;
}

}  // namespace hosts_core::escaping
