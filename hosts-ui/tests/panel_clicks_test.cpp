/*
 * Checks with made-up time stamps which presses a ClickGate lets through after one has been
 * served.
 */
#include "hosts_ui/panel_clicks.hpp"

#include <gtest/gtest.h>

namespace hosts_ui::panel {
namespace {

TEST(ClickGate, DropsWhatCameWhileAPressWasServedAndTheNextClickAfterRowsMoved) {
  struct Case {
    const char* what;
    std::uint64_t took;
    bool moved;
    std::uint64_t next;  // stamp of the next press
    bool admitted;
  };
  // A click stamped at 1000; the desktop's double-click interval is 400.
  const Case cases[] = {
      {"made while the helper was asked", 1500, false, 2400, false},
      {"made right after the answer, rows in place", 1500, false, 2501, true},
      {"a quick second click on rows that stayed", 10, false, 1150, true},
      {"a quick second click on rows that moved", 10, true, 1150, false},
      {"the end of the interval after rows moved", 10, true, 1410, false},
      {"a click after the interval", 10, true, 1411, true},
      {"a slow press that moved the rows", 2000, true, 3300, false},
  };
  for (const auto& c : cases) {
    ClickGate gate;
    EXPECT_TRUE(gate.admits(c.next)) << "nothing served yet";
    // Stamps up to and including press plus serving time are dropped, and the interval is added
    // when rows moved: 1000 + 10 + 400 makes 1410 the last one dropped. Without a move 1150 is
    // already past 1010 and is admitted.
    gate.served(1000, c.took, c.moved, 400);
    EXPECT_EQ(gate.admits(c.next), c.admitted) << c.what;
  }
}

TEST(ClickGate, AShorterLaterServingNeverShortensWhatIsDropped) {
  ClickGate gate;
  gate.served(1000, 3000, false, 400);
  // This serving ends at 1205, but the first one's limit of 4000 must stand, so 3900 is still
  // dropped.
  gate.served(1200, 5, false, 400);
  EXPECT_FALSE(gate.admits(3900));
  EXPECT_TRUE(gate.admits(4001));
}

}  // namespace
}  // namespace hosts_ui::panel
