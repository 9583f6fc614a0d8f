/*
 * Runs the command line's one-shot modes and prints their outcome to the streams it is given.
 * `run_mode` picks the mode and answers whether there was one, so that false leaves the caller to
 * go on. Both modes read the state before and after their change, and report what the system then
 * says rather than what was asked.
 */
#include "tarnwick/modes.hpp"

#include <fmt/format.h>

#include "hosts_base/text.hpp"
#include "hosts_registration/macos.hpp"
#include "tarnwick/journal.hpp"

namespace tarnwick {
namespace {

using hosts_registration::login::AtLogin;
namespace login = hosts_registration::login;
namespace standing = hosts_registration::standing;

constexpr std::string_view kNotReadyHint =
    "\nNot ready yet, and that is the ordinary answer: macOS asks the person. System Settings \u2192 General "
    "\u2192 Login Items, and allow it there.\n";

}  // namespace

bool run_mode(const Arguments& arguments, const Registration& registration, std::ostream& out,
              std::ostream& err) {
  // Tested first, so it wins when both options are given.
  if (arguments.has("--start-with-system")) {
    start_with_system(arguments, out, err);
    return true;
  }
  if (arguments.has("--register")) {
    register_from_the_command_line(registration, out);
    return true;
  }
  return false;
}

void start_with_system(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> value = arguments.value();
  // Read before the value is checked, because the bare question and the refusal both print it.
  const AtLogin was = hosts_registration::macos::at_login();
  if (!value) {
    out << fmt::format("start with the system: {}\n", login::debug(was));
    return;
  }
  if (*value != "on" && *value != "off") {
    err << fmt::format("say `on` or `off`, not {}; it stands {}\n", hosts_base::quoted(*value),
                       login::debug(was));
    return;
  }
  const bool wanted_on = *value == "on";
  const AtLogin now = hosts_registration::macos::set_at_login(wanted_on);
  note(fmt::format("start with the system: asked {} from the command line, was {}, now {}",
                   hosts_base::flag(wanted_on), login::debug(was), login::debug(now)));
  // Must come before the comparison below: an unavailable state is not `On`, so asking for `off`
  // would match and print plain `off`, losing the reason.
  if (const auto* unavailable = std::get_if<login::Unavailable>(&now)) {
    out << fmt::format("{} It stands {}.\n", unavailable->because, login::debug(now));
  } else if (std::holds_alternative<login::On>(now) == wanted_on) {
    out << (wanted_on ? "on\n" : "off\n");
  } else {
    out << fmt::format("{} It stands {}.\n", login::would_not_change_text, login::debug(now));
  }
}

void register_from_the_command_line(const Registration& registration, std::ostream& out) {
  const standing::Standing before = registration.standing();
  const standing::Standing after = register_and_note(registration);
  out << fmt::format("before: {}\nafter:  {}\n", standing::debug(before), standing::debug(after));
  if (after != standing::Standing::Ready) out << kNotReadyHint;
}

}  // namespace tarnwick
