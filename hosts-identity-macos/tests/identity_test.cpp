/*
 * Compares the application's identifiers, the two requirement texts and the printed form of
 * signature verdicts with literals written out in full, so that a change to any of them fails here
 * until the literal is changed too.
 */
#include "hosts_identity_macos/identity.hpp"

#include <gtest/gtest.h>

#include "hosts_identity_macos/signature.hpp"

namespace {

using namespace hosts_identity_macos;

TEST(ClientRequirement, IsTheApplicationsIdentifierTeamAndMinimumVersion) {
  EXPECT_EQ(identity::ClientRequirement::make().text,
            "identifier \"com.example.Tarnwick\" and anchor apple generic and certificate leaf[subject.OU] = "
            "\"K9QW2RTB4M\" and info [CFBundleShortVersionString] >= \"0.1\"");
  // The tool's requirement differs from the application's in the identifier alone; anchor, team
  // and minimum version are the same.
  EXPECT_EQ(
      identity::ClientRequirement::of_tool().text,
      "identifier \"com.example.Tarnwick.cli\" and anchor apple generic and certificate leaf[subject.OU] = "
      "\"K9QW2RTB4M\" and info [CFBundleShortVersionString] >= \"0.1\"");
}

TEST(Identity, NamesAreMadeFromTheApplicationIdentifier) {
  EXPECT_EQ(identity::application_identifier, "com.example.Tarnwick");
  EXPECT_EQ(identity::helper_label, "com.example.Tarnwick.helper");
  EXPECT_EQ(identity::tool_identifier, "com.example.Tarnwick.cli");
}

TEST(SignatureVerdict, DebugFormIsTheNameWithTheStatus) {
  using namespace signature;
  EXPECT_EQ(debug(Satisfied{}), "Satisfied");
  EXPECT_EQ(debug(NoSuchCode{-68001}), "NoSuchCode(-68001)");
  EXPECT_EQ(debug(RequirementUnreadable{-68010}), "RequirementUnreadable(-68010)");
  EXPECT_EQ(debug(NotOurProgram{-67050}), "NotOurProgram(-67050)");
  // A status of zero is printed like any other, not dropped.
  EXPECT_EQ(debug(NoSuchCode{0}), "NoSuchCode(0)");
}

}  // namespace
