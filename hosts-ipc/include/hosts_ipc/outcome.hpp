#pragma once
// What a client learned from one request to the helper.

#include <string>
#include <variant>
#include <vector>

#include "hosts_ipc/messages.hpp"

namespace hosts_ipc::outcome {

namespace kinds {
// The helper answered that the file already held exactly this; also the
// answer of a press that needed no request.
struct Unchanged {
  friend bool operator==(const Unchanged&, const Unchanged&) = default;
};
// The helper did what was asked.
struct Applied {
  friend bool operator==(const Applied&, const Applied&) = default;
};
// The helper refused, with its issues as sent (possibly none).
struct Refused {
  std::vector<Issue> issues;
  friend bool operator==(const Refused&, const Refused&) = default;
};
// The helper could not decode the request: an older helper.
struct NotUnderstood {
  friend bool operator==(const NotUnderstood&, const NotUnderstood&) = default;
};
// No reply, or a reply that does not decode.
struct NoAnswer {
  friend bool operator==(const NoAnswer&, const NoAnswer&) = default;
};
}  // namespace kinds

using Outcome =
    std::variant<kinds::Unchanged, kinds::Applied, kinds::Refused, kinds::NotUnderstood, kinds::NoAnswer>;

// The journal form: the variant's name; Refused { issues: [Issue { ... }] }.
std::string debug(const Outcome& outcome);

}  // namespace hosts_ipc::outcome
