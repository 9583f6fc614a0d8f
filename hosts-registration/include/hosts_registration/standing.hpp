#pragma once
// Where the helper daemon stands with the service manager, and what a press
// must do first because of it.

#include <string>
#include <string_view>
#include <variant>

namespace hosts_registration::standing {

enum class Standing {
  Missing,           // not registered, or the system cannot find it
  AwaitingApproval,  // registered, but the person has not allowed it yet
  Ready,             // registered and enabled: requests can be sent
};

inline constexpr std::string_view explain_text =
    "Writing to the system's hosts file needs a small helper that runs with the permission this application "
    "does not have. macOS will ask you to allow it, once. Press again to continue.";
inline constexpr std::string_view waiting_text =
    "macOS is waiting for you to allow the helper. Open System Settings, then General, then Login Items and "
    "Extensions, and turn it on.";

// The helper is ready: send the request.
struct Ask {
  friend bool operator==(const Ask&, const Ask&) = default;
};
// The helper is missing and this run has not explained yet why one is needed.
struct Explain {
  std::string what_to_do{explain_text};
  friend bool operator==(const Explain&, const Explain&) = default;
};
// The helper is missing and the explanation was shown in this run.
struct Register {
  friend bool operator==(const Register&, const Register&) = default;
};
// The helper awaits the person's approval.
struct WaitingForApproval {
  std::string what_to_do{waiting_text};
  friend bool operator==(const WaitingForApproval&, const WaitingForApproval&) = default;
};
using Step = std::variant<Ask, Explain, Register, WaitingForApproval>;

// Missing, AwaitingApproval, Ready.
std::string debug(Standing standing);
// Ask, Register, or Explain { what_to_do: "…" } and WaitingForApproval { what_to_do: "…" }.
std::string debug(const Step& step);

}  // namespace hosts_registration::standing
