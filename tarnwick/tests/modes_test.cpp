// Registering from the command line with the service manager's answers
// scripted: the two standings, and the hint only when the helper is not ready.

#include <gtest/gtest.h>

#include <sstream>

#include "shell_fixture.hpp"
#include "tarnwick/modes.hpp"

namespace tarnwick_tests {
namespace {

using hosts_registration::standing::Standing;

// Runs the registration mode over scripted standings and checks what it prints, what it journals
// and how many times it asks for registration. A case gives the standing before and the one after,
// and both come back in the printed text. Every case builds its own home and script, so the
// journal's last line is its own. The last test expects false and silence, which lets the
// application go on to start.
TEST(Modes, RegisterPrintsTheHintOnlyWhenNotReady) {
  const std::string hint =
      "\nNot ready yet, and that is the ordinary answer: macOS asks the person. System Settings \u2192 "
      "General "
      "\u2192 Login Items, and allow it there.\n";
  struct Case {
    Standing before;
    Standing after;
    std::string out;
  };
  // The hint depends on the standing after registering: AwaitingApproval then Ready prints none,
  // while Missing then Missing prints it.
  const Case cases[] = {
      {Standing::Ready, Standing::Ready, "before: Ready\nafter:  Ready\n"},
      {Standing::AwaitingApproval, Standing::Ready, "before: AwaitingApproval\nafter:  Ready\n"},
      {Standing::Missing, Standing::AwaitingApproval, "before: Missing\nafter:  AwaitingApproval\n" + hint},
      {Standing::Missing, Standing::Missing, "before: Missing\nafter:  Missing\n" + hint},
  };
  for (const auto& c : cases) {
    hosts_testing::TempHome home;
    tarnwick_testing::ScriptedRegistration registration{c.before, c.after};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_TRUE(
        tarnwick::run_mode(tarnwick::Arguments{{"Tarnwick", "--register"}}, registration.seam(), out, err));
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(registration.registered, 1) << "registering is asked for even when ready";
    EXPECT_EQ(journal().back(),
              "after registering, the helper stands " + hosts_registration::standing::debug(c.after));
  }
}

TEST(Modes, NeitherOptionIsANormalStart) {
  tarnwick_testing::ScriptedRegistration registration;
  std::ostringstream out;
  std::ostringstream err;
  // The option has to match as a whole word, so --registered falls through although it begins with
  // --register.
  EXPECT_FALSE(tarnwick::run_mode(tarnwick::Arguments{{"Tarnwick", "--registered", "on"}},
                                  registration.seam(), out, err));
  EXPECT_EQ(out.str() + err.str(), "");
  EXPECT_EQ(registration.registered, 0);
}

}  // namespace
}  // namespace tarnwick_tests
