#pragma once
// Whether the application starts when the person logs in, and the answer to
// asking for a change.

#include <string>
#include <string_view>
#include <variant>

namespace hosts_registration::login {

inline constexpr std::string_view unavailable_text =
    "macOS is waiting for you to allow this in Login Items and Extensions";
inline constexpr std::string_view would_not_change_text =
    "macOS would not change this. Nothing else has changed.";

// The application starts when the person logs in.
struct On {
  friend bool operator==(const On&, const On&) = default;
};
// It does not.
struct Off {
  friend bool operator==(const Off&, const Off&) = default;
};
// The system waits for the person's approval.
struct Unavailable {
  std::string because{unavailable_text};
  friend bool operator==(const Unavailable&, const Unavailable&) = default;
};
using AtLogin = std::variant<On, Off, Unavailable>;

// The login item is now as asked.
struct Settled {
  AtLogin state;
  friend bool operator==(const Settled&, const Settled&) = default;
};
// It is not: why, and the state it was left in.
struct Refused {
  std::string because;
  AtLogin left_at;
  friend bool operator==(const Refused&, const Refused&) = default;
};
using Asked = std::variant<Settled, Refused>;

// The answer to asking for on (`wanted_on`) or off, from the state that
// followed: Settled when it is as wanted, Refused otherwise.
Asked asked(bool wanted_on, const AtLogin& now);

// On, Off, or Unavailable { because: "…" }.
std::string debug(const AtLogin& state);
// Settled(On), or Refused { because: "…", left_at: Off }.
std::string debug(const Asked& answer);

}  // namespace hosts_registration::login
