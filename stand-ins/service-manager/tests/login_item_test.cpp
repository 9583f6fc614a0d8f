// The application as a login item: an autostart entry of ours, written when
// switched on and removed when switched off; anybody else's left alone.

#include <unistd.h>

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"
#include "service_manager/app_service.hpp"

namespace service_manager {
namespace {

namespace fs = std::filesystem;

// Each test drives AppService against a temporary home and checks its answers against what really
// lies at the autostart path. The status calls come between changes made through the service and
// changes made directly to the files, so a state that was remembered instead of read back would
// show up. The cases run from the plain on and off cycle, through entries and links the service
// must not claim, to places where no entry can be written.
constexpr std::string_view kIdentifier = "com.example.Tarnwick";

class LoginItem : public ::testing::Test {
 protected:
  hosts_testing::TempHome home;
  fs::path entry() const { return home.path() / ".config/autostart/com.example.Tarnwick.desktop"; }
  // Builds a new AppService on every call, so nothing carries over between steps except what is on
  // disk.
  AppService service() const { return AppService::main_app(kIdentifier, "Tarnwick"); }
};

TEST_F(LoginItem, SwitchedOnWritesOurEntryAndOffRemovesIt) {
  EXPECT_EQ(login_item_entry(home.path(), kIdentifier), entry());
  EXPECT_EQ(service().status(), not_registered);

  ASSERT_TRUE(service().register_service().has_value());
  // The test binary is the process that registers, so its own path is what the quoted Exec value
  // must hold.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(hosts_testing::read_file(entry()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tarnwick\n"
            "Exec=\"" +
                program +
                "\"\n"
                "X-Service-Manager-Login-Item=com.example.Tarnwick\n");
  EXPECT_EQ(service().status(), enabled);
  // On again rewrites our own entry.
  ASSERT_TRUE(service().register_service().has_value());
  EXPECT_EQ(service().status(), enabled);

  ASSERT_TRUE(service().unregister_service().has_value());
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_EQ(service().status(), not_registered);
  // Switching off twice is an error with its own text, not a silent success.
  const auto again = service().unregister_service();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "The login item is not registered.");
  // Nothing is left beside it.
  EXPECT_TRUE(fs::is_empty(entry().parent_path()));
}

TEST_F(LoginItem, AnEntryThatIsNotOursIsLeftAlone) {
  fs::create_directories(entry().parent_path());
  // A substring search for the marker would accept the second and third texts, and a prefix match
  // would accept the third, whose identifier merely continues with ".other". Only a comparison of
  // the whole line refuses all three.
  const std::string foreign[] = {
      "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n",
      // The marker only as part of a line is not the marker line.
      "[Desktop Entry]\n# X-Service-Manager-Login-Item=com.example.Tarnwick\n",
      "X-Service-Manager-Login-Item=com.example.Tarnwick.other\n",
  };
  for (const auto& text : foreign) {
    hosts_testing::write_file(entry(), text);
    EXPECT_EQ(service().status(), not_registered) << text;
    const auto on = service().register_service();
    ASSERT_FALSE(on.has_value());
    EXPECT_EQ(on.error(), "Another login item is at " + entry().string() + "; it was left alone.");
    EXPECT_FALSE(service().unregister_service().has_value());
    // Checked after both refusals, so neither switching on nor switching off may have altered a
    // byte.
    EXPECT_EQ(hosts_testing::read_file(entry()), text);
  }
}

TEST_F(LoginItem, ALinkToOurEntryIsNotOurs) {
  ASSERT_TRUE(service().register_service().has_value());
  const fs::path elsewhere = home.path() / "kept";
  fs::rename(entry(), elsewhere);
  // The link leads to a file with our exact contents, so reading through it would find the marker;
  // the entry itself has to be examined.
  fs::create_symlink(elsewhere, entry());
  EXPECT_EQ(service().status(), not_registered);
  EXPECT_FALSE(service().register_service().has_value());
  EXPECT_FALSE(service().unregister_service().has_value());
  EXPECT_TRUE(fs::is_symlink(entry()));
  EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(LoginItem, WhereItCannotAnswerItStillReportsAState) {
  // The identifier becomes part of the file name, and this one would lead out of the autostart
  // folder. It is answered with not_found, distinct from the not_registered of a usable
  // identifier.
  const AppService odd = AppService::main_app("../escape", "Tarnwick");
  EXPECT_EQ(odd.status(), not_found);
  EXPECT_FALSE(odd.register_service().has_value());
  EXPECT_FALSE(odd.unregister_service().has_value());

  // With a regular file at .config, the autostart folder cannot be created beneath it, so the
  // write fails while the status stays not_registered.
  hosts_testing::write_file(home.path() / ".config", "a file in the way");
  const auto on = service().register_service();
  ASSERT_FALSE(on.has_value());
  EXPECT_TRUE(on.error().starts_with("The login item could not be written: ")) << on.error();
  EXPECT_EQ(service().status(), not_registered);

  const hosts_testing::ScopedEnv no_home("HOME", "");
  EXPECT_EQ(service().status(), not_registered);
  EXPECT_FALSE(service().register_service().has_value());
}

}  // namespace
}  // namespace service_manager
