#pragma once
// Who this product is: the application identifier, and the names made from
// it, and the code requirement that callers and packages must meet.

#include <string>
#include <string_view>

// The one place the application identifier is written. The build reads it
// from here for the bundle's property lists.
#define TARNWICK_APPLICATION_IDENTIFIER "com.example.Tarnwick"

namespace hosts_identity_macos::identity {

inline constexpr std::string_view application_identifier = TARNWICK_APPLICATION_IDENTIFIER;
// The helper's launchd label, which is also its Mach service name.
inline constexpr std::string_view helper_label = TARNWICK_APPLICATION_IDENTIFIER ".helper";
// The command-line tool is sealed as a client under an identifier of its own.
inline constexpr std::string_view tool_identifier = TARNWICK_APPLICATION_IDENTIFIER ".cli";
inline constexpr std::string_view team_identifier = "K9QW2RTB4M";
inline constexpr std::string_view minimum_version = "0.1";

struct ClientRequirement {
  std::string text;

  // The application's requirement: its identifier, the signing team, and the
  // minimum version. Callers of the helper and downloaded packages alike.
  static ClientRequirement make();
  // The same demands under the command-line tool's identifier; the helper
  // also admits callers that meet this one.
  static ClientRequirement of_tool();
};

}  // namespace hosts_identity_macos::identity
