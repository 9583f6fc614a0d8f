/*
 * Names an outcome for debug output, spelling out the issues of a refusal through
 * hosts_ipc::debug.
 */
#include "hosts_ipc/outcome.hpp"

#include <fmt/format.h>

namespace hosts_ipc::outcome {

std::string debug(const Outcome& outcome) {
  struct Namer {
    std::string operator()(const kinds::Unchanged&) const { return "Unchanged"; }
    std::string operator()(const kinds::Applied&) const { return "Applied"; }
    std::string operator()(const kinds::NotUnderstood&) const { return "NotUnderstood"; }
    std::string operator()(const kinds::NoAnswer&) const { return "NoAnswer"; }
    std::string operator()(const kinds::Refused& refused) const {
      std::string text = "Refused { issues: [";
      for (std::size_t i = 0; i < refused.issues.size(); ++i) {
        // The separator goes before every issue but the first, so no comma trails, and a refusal
        // without issues reads "Refused { issues: [] }".
        if (i > 0) text += ", ";
        text += hosts_ipc::debug(refused.issues[i]);
      }
      return text + "] }";
    }
  };
  return std::visit(Namer{}, outcome);
}

}  // namespace hosts_ipc::outcome
