/*
 * Builds the application's and the tool's requirement texts from one template, so they differ only
 * in the identifier.
 */
#include "hosts_identity_macos/identity.hpp"

#include <fmt/format.h>

namespace hosts_identity_macos::identity {
namespace {

std::string requirement_for(std::string_view identifier) {
  // For the tool the text starts identifier "com.example.Tarnwick.cli" and ends >= "0.1".
  return fmt::format(
      "identifier \"{}\" and anchor apple generic and certificate leaf[subject.OU] = \"{}\" and info "
      "[CFBundleShortVersionString] >= \"{}\"",
      identifier, team_identifier, minimum_version);
}

}  // namespace

ClientRequirement ClientRequirement::make() {
  return ClientRequirement{requirement_for(application_identifier)};
}

ClientRequirement ClientRequirement::of_tool() {
  return ClientRequirement{requirement_for(tool_identifier)};
}

}  // namespace hosts_identity_macos::identity
