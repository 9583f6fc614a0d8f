/*
 * Renders refusal issues and decode errors as one-line debug text, with std::visit picking the
 * form for each error.
 */
#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_ipc/messages.hpp"

namespace hosts_ipc {

std::string debug(const Issue& issue) {
  // Doubled braces print as single ones. quoted() escapes quotes, backslashes and line ends, so a
  // reason holding them still gives one line.
  return fmt::format("Issue {{ set_index: {}, line_number: {}, reason: {} }}", issue.set_index,
                     issue.line_number, hosts_base::quoted(issue.reason));
}

namespace {

struct DebugForm {
  std::string operator()(const Truncated&) const { return "Truncated"; }
  std::string operator()(const UnknownVersion& e) const {
    return fmt::format("UnknownVersion({})", e.version);
  }
  std::string operator()(const UnknownKind& e) const { return fmt::format("UnknownKind({})", e.kind); }
  std::string operator()(const NotUtf8&) const { return "NotUtf8"; }
  std::string operator()(const TooLong&) const { return "TooLong"; }
};

}  // namespace

std::string debug(const DecodeError& error) {
  return std::visit(DebugForm{}, error);
}

}  // namespace hosts_ipc
