// The records of registration: how status codes read, how an answer to a
// login-item wish is formed, and the debug forms.

#include <climits>

#include <gtest/gtest.h>

#include "hosts_registration/login.hpp"
#include "hosts_registration/macos.hpp"
#include "hosts_registration/standing.hpp"

namespace hosts_registration {
namespace {

using login::AtLogin;
using standing::Standing;

// Runs every row through both readers, so the helper's standing and the login state are held to
// the same set of codes.
TEST(StatusCodes, ReadToAStandingAndALoginState) {
  struct Case {
    long status;
    Standing helper;
    AtLogin login;
  };
  // Codes 1 and 2 have readings of their own; 0, 3, 4, a negative number and both ends of the long
  // range read as Missing and Off. An unknown code must therefore not pass for a helper that is
  // ready.
  const Case cases[] = {
      {0, Standing::Missing, login::Off{}},
      {1, Standing::Ready, login::On{}},
      {2, Standing::AwaitingApproval, login::Unavailable{}},
      {3, Standing::Missing, login::Off{}},
      {4, Standing::Missing, login::Off{}},
      {-1, Standing::Missing, login::Off{}},
      {LONG_MAX, Standing::Missing, login::Off{}},
      {LONG_MIN, Standing::Missing, login::Off{}},
  };
  // The code is streamed into both checks, so a failing row can be told from its neighbours.
  for (const auto& c : cases) {
    EXPECT_EQ(macos::standing_of_status(c.status), c.helper) << c.status;
    EXPECT_EQ(macos::at_login_of_status(c.status), c.login) << c.status;
  }
  // The row for 2 compares with a default Unavailable, which would still match if the default text
  // changed. This line holds the words themselves.
  EXPECT_EQ(std::get<login::Unavailable>(macos::at_login_of_status(2)).because,
            "macOS is waiting for you to allow this in Login Items and Extensions");
}

// The answer depends on the wish and on the state found afterwards; a wish that did not come true
// carries that state back in the refusal.
TEST(Asked, SettlesOnlyWhenTheWishCameTrue) {
  const std::string would_not = "macOS would not change this. Nothing else has changed.";
  const std::string waiting = "macOS is waiting for you to allow this in Login Items and Extensions";
  struct Case {
    bool wanted_on;
    AtLogin now;
    login::Asked answer;
  };
  // On and Off that go against the wish give the general sentence, while Unavailable hands over
  // its own reason. The "held back" row shows that this reason is taken from the state and is not
  // a fixed text. Wishing for off while Unavailable is a refusal too.
  const Case cases[] = {
      {true, login::On{}, login::Settled{login::On{}}},
      {false, login::Off{}, login::Settled{login::Off{}}},
      {true, login::Off{}, login::Refused{would_not, login::Off{}}},
      {false, login::On{}, login::Refused{would_not, login::On{}}},
      {true, login::Unavailable{}, login::Refused{waiting, login::Unavailable{}}},
      {false, login::Unavailable{}, login::Refused{waiting, login::Unavailable{}}},
      {true, login::Unavailable{"held back"}, login::Refused{"held back", login::Unavailable{"held back"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(login::asked(c.wanted_on, c.now), c.answer) << c.wanted_on << " " << login::debug(c.now);
  }
}

// These strings are compared exactly, so a change of spacing, field name or default sentence in
// the records shows up here.
TEST(DebugForms, NameTheVariantAndItsFields) {
  EXPECT_EQ(standing::debug(Standing::Missing), "Missing");
  EXPECT_EQ(standing::debug(Standing::AwaitingApproval), "AwaitingApproval");
  EXPECT_EQ(standing::debug(Standing::Ready), "Ready");

  EXPECT_EQ(standing::debug(standing::Ask{}), "Ask");
  EXPECT_EQ(standing::debug(standing::Register{}), "Register");
  EXPECT_EQ(
      standing::debug(standing::Explain{}),
      "Explain { what_to_do: \"Writing to the system's hosts file needs a small helper that runs with the "
      "permission this application does not have. macOS will ask you to allow it, once. Press again to "
      "continue.\" }");
  EXPECT_EQ(standing::debug(standing::WaitingForApproval{}),
            "WaitingForApproval { what_to_do: \"macOS is waiting for you to allow the helper. Open System "
            "Settings, then General, then Login Items and Extensions, and turn it on.\" }");
  // Quotes and the line feed come out escaped, so a text with a line break still prints on one
  // line.
  EXPECT_EQ(standing::debug(standing::Explain{"say \"why\"\n"}),
            "Explain { what_to_do: \"say \\\"why\\\"\\n\" }");

  EXPECT_EQ(login::debug(login::On{}), "On");
  EXPECT_EQ(login::debug(login::Off{}), "Off");
  EXPECT_EQ(
      login::debug(login::Unavailable{}),
      "Unavailable { because: \"macOS is waiting for you to allow this in Login Items and Extensions\" }");

  EXPECT_EQ(login::debug(login::Asked(login::Settled{login::On{}})), "Settled(On)");
  EXPECT_EQ(login::debug(login::Asked(login::Settled{login::Off{}})), "Settled(Off)");
  EXPECT_EQ(login::debug(login::Asked(login::Refused{"no", login::Off{}})),
            "Refused { because: \"no\", left_at: Off }");
  // The reason appears twice: once as the refusal's own field and once inside the nested state.
  EXPECT_EQ(login::debug(login::Asked(login::Refused{"wait", login::Unavailable{"wait"}})),
            "Refused { because: \"wait\", left_at: Unavailable { because: \"wait\" } }");
}

}  // namespace
}  // namespace hosts_registration
