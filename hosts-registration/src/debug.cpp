/*
 * Writes the standing, step and login types as text, and judges the answer to a login item
 * request. Each variant is visited with one function per alternative, so a new alternative does
 * not compile until it is given its text here. An answer's text contains its state's text, made by
 * the overload for AtLogin.
 */
#include <fmt/format.h>

#include <utility>

#include "hosts_base/overloaded.hpp"
#include "hosts_base/text.hpp"
#include "hosts_registration/login.hpp"
#include "hosts_registration/standing.hpp"

namespace hosts_registration {
using hosts_base::Overloaded;

namespace standing {

std::string debug(Standing standing) {
  switch (standing) {
    case Standing::Missing:
      return "Missing";
    case Standing::AwaitingApproval:
      return "AwaitingApproval";
    case Standing::Ready:
      return "Ready";
  }
  // Reaching this is undefined behaviour, so a new enumerator needs its own case above.
  std::unreachable();
}

std::string debug(const Step& step) {
  // The literal-returning functions name std::string as their result because std::visit needs one
  // common return type. Doubled braces in the formats print as single ones.
  return std::visit(
      Overloaded{
          [](const Ask&) -> std::string { return "Ask"; },
          [](const Explain& e) {
            return fmt::format("Explain {{ what_to_do: {} }}", hosts_base::quoted(e.what_to_do));
          },
          [](const Register&) -> std::string { return "Register"; },
          [](const WaitingForApproval& w) {
            return fmt::format("WaitingForApproval {{ what_to_do: {} }}", hosts_base::quoted(w.what_to_do));
          },
      },
      step);
}

}  // namespace standing

namespace login {

Asked asked(bool wanted_on, const AtLogin& now) {
  // Must come before the comparison: Unavailable is not On, so a wish for off would otherwise
  // count as Settled while approval is still pending.
  if (const auto* waiting = std::get_if<Unavailable>(&now)) {
    return Refused{.because = waiting->because, .left_at = now};
  }
  // Wanting off with Off compares false with false and settles; wanting on with Off compares true
  // with false and is refused.
  if (std::holds_alternative<On>(now) == wanted_on) return Settled{now};
  return Refused{.because = std::string(would_not_change_text), .left_at = now};
}

std::string debug(const AtLogin& state) {
  return std::visit(Overloaded{
                        [](const On&) -> std::string { return "On"; },
                        [](const Off&) -> std::string { return "Off"; },
                        [](const Unavailable& u) {
                          return fmt::format("Unavailable {{ because: {} }}", hosts_base::quoted(u.because));
                        },
                    },
                    state);
}

std::string debug(const Asked& answer) {
  return std::visit(Overloaded{
                        [](const Settled& s) { return fmt::format("Settled({})", debug(s.state)); },
                        [](const Refused& r) {
                          return fmt::format("Refused {{ because: {}, left_at: {} }}",
                                             hosts_base::quoted(r.because), debug(r.left_at));
                        },
                    },
                    answer);
}

}  // namespace login
}  // namespace hosts_registration
