// A settings window whose callbacks nobody handles: every switch and button
// clicked does nothing, and the window stays as the shell last set it.

#include <QTest>
#include <functional>
#include <string>

#include "hosts_ui_qt/settings.hpp"
#include "settings_fixture.hpp"
#include "window_port.hpp"

namespace hosts_ui_qt::testing {
namespace {

TEST(CallHandler, CallsAnInstalledHandlerThroughACopyAndNothingElse) {
  std::function<void(bool)> none;
  call_handler(none, true);  // nothing to call, nothing thrown

  std::vector<std::string> seen;
  std::function<void(bool)> handler;
  handler = [&](bool wanted) {
    seen.push_back(wanted ? "true" : "false");
    handler = nullptr;  // the handler lets itself go while it runs
    seen.push_back("still running");
  };
  call_handler(handler, true);
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "still running"}));
  EXPECT_FALSE(handler);
  call_handler(handler, false);
  EXPECT_EQ(seen.size(), 2u);
}

class Unhandled : public SettingsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(hold(hosts_ui::window::settings(hosts_ui_qt::make_settings, sample_settings()),
                                 settings));
    ASSERT_TRUE(settings->show().has_value());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    settle();
  }
};

TEST_F(Unhandled, EverySwitchAndButtonDoesNothing) {
  settings->set_updates_offered(false);
  const char* switches[] = {"system_row", "browsers_row", "launch_row", "updates_row"};
  for (const char* row : switches) {
    SCOPED_TRACE(row);
    click(item("touch", item(row)));
  }
  click(item("touch", item("drop_button")));
  click(item("touch", item("updates_button")));
  settings->set_updates_offered(true);
  render();
  click(item("touch", item("updates_button")));
  click(item("touch", item("command_line_button")));
  click(item("remove_button"));
  hosts_ui::window::show_removing(*settings, hosts_ui::settings::Asked{});
  render();
  click(item("remove_everything_button"));
  settle();

  EXPECT_TRUE(settings->get_reset_system());
  EXPECT_FALSE(settings->get_reset_browsers());
  EXPECT_TRUE(settings->get_launch_on());
  EXPECT_TRUE(settings->get_updates_on());
  EXPECT_EQ(settings->get_dropped(), "");
  EXPECT_EQ(settings->get_command_line_said(), "");
  EXPECT_EQ(settings->get_removal_stage(), 1);
  EXPECT_TRUE(window->isVisible());

  // Without a close handler the close button hides the window.
  window->close();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace hosts_ui_qt::testing
