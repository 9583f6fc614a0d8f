// Registration through the service manager in a temporary root and home: the
// helper's standing from what listens on its socket and what the person
// asked, and the login item switched on and off.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hosts_identity_macos/identity.hpp"
#include "hosts_registration/macos.hpp"
#include "hosts_testing/testing.hpp"
#include "service_manager/app_service.hpp"
#include "service_manager/testing.hpp"

namespace hosts_registration::macos {
namespace {

namespace fs = std::filesystem;
using hosts_identity_macos::identity::helper_label;
using standing::Standing;

// Any user other than root serves the purpose here.
constexpr uid_t kNobody = 65534;

// Members are built in the order they are declared, so root_ has to stay above machine_, which is
// given its path.
class Registration : public ::testing::Test {
 protected:
  // The modes are set outright because the umask may narrow those of a new folder. 0755 lets
  // another user pass through the root, and 0777 lets a listener running as kNobody create its
  // socket in "run".
  Registration() : machine_(root_.path()) {
    fs::create_directory(root_ / "run");
    ::chmod(root_.path().c_str(), 0755);
    ::chmod((root_ / "run").c_str(), 0777);
  }
  hosts_testing::TempHome home;
  fs::path socket() const { return root_ / "run" / (std::string(helper_label) + ".sock"); }
  // Lies under the temporary home, so the tests that write or remove an entry stay away from the
  // real one.
  fs::path login_entry() const { return home.path() / ".config/autostart/com.example.Tarnwick.desktop"; }

 private:
  hosts_testing::TempDir root_;
  service_manager::ScopedRoot machine_;
};

TEST_F(Registration, TheHelperIsMissingUntilAskedForThenAwaitsApproval) {
  EXPECT_EQ(standing(), Standing::Missing);
  EXPECT_EQ(register_(), Standing::AwaitingApproval);
  EXPECT_EQ(standing(), Standing::AwaitingApproval);
  // Asking twice changes nothing: the request is already there and still awaits approval.
  EXPECT_EQ(register_(), Standing::AwaitingApproval);

  EXPECT_TRUE(unregister().has_value());
  EXPECT_EQ(standing(), Standing::Missing);
  EXPECT_EQ(unregister(), std::unexpected(std::string("The helper is not registered.")));
}

TEST_F(Registration, AHelperRunningAsRootIsReady) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ASSERT_EQ(register_(), Standing::AwaitingApproval);
  {
    // Lives in its own block so that it has stopped before the last check of the test.
    const service_manager::testing::ThreadListener helper(socket());
    ASSERT_TRUE(helper.listening());
    EXPECT_EQ(standing(), Standing::Ready);
    EXPECT_EQ(register_(), Standing::Ready);
    // Withdrawn as the platform withdraws it: missing while it still runs,
    // until registered again.
    EXPECT_TRUE(unregister().has_value());
    EXPECT_EQ(standing(), Standing::Missing);
    // Goes straight to Ready, without awaiting approval, because the helper is still listening as
    // root.
    EXPECT_EQ(register_(), Standing::Ready);
    // Takes the request back before the listener stops; a request left behind with nothing
    // listening would read as AwaitingApproval, as at the start of the test.
    EXPECT_TRUE(unregister().has_value());
  }
  // Its request was taken back, so once stopped it is missing.
  EXPECT_EQ(standing(), Standing::Missing);
}

TEST_F(Registration, AHelperRunningAsSomebodyElseIsNotReady) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // Something answers on the right socket, but not as root, so the standing stays what it would be
  // with nobody listening: Missing before the request and AwaitingApproval after it.
  const service_manager::testing::ChildListener impostor(socket(), kNobody);
  ASSERT_TRUE(impostor.listening());
  EXPECT_EQ(standing(), Standing::Missing);
  EXPECT_EQ(register_(), Standing::AwaitingApproval);
}

TEST_F(Registration, TheLoginItemSwitchesOnAndOff) {
  EXPECT_EQ(at_login(), login::AtLogin(login::Off{}));
  EXPECT_EQ(set_at_login(true), login::AtLogin(login::On{}));
  EXPECT_TRUE(fs::is_regular_file(login_entry()));
  EXPECT_EQ(at_login(), login::AtLogin(login::On{}));
  // Asking for the state it is already in still gives that state, since set_at_login drops the
  // call's result and reads afresh; the same holds for off below.
  EXPECT_EQ(set_at_login(true), login::AtLogin(login::On{}));

  EXPECT_EQ(set_at_login(false), login::AtLogin(login::Off{}));
  EXPECT_FALSE(fs::exists(login_entry()));
  EXPECT_EQ(set_at_login(false), login::AtLogin(login::Off{}));
}

TEST_F(Registration, AForeignAutostartEntryIsLeftAlone) {
  fs::create_directories(login_entry().parent_path());
  const std::string foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/someone-else\n";
  // Occupies the very path the login item would use, but starts another program, so it must
  // neither count as On nor be overwritten.
  hosts_testing::write_file(login_entry(), foreign);
  EXPECT_EQ(at_login(), login::AtLogin(login::Off{}));
  EXPECT_EQ(set_at_login(true), login::AtLogin(login::Off{}));
  // set_at_login reports only the state; asked() is what turns a wish for on that ended in Off
  // into a refusal with its text.
  EXPECT_EQ(login::asked(true, at_login()),
            login::Asked(login::Refused{std::string(login::would_not_change_text), login::Off{}}));
  // Asking for off must not remove the entry either; the comparison below covers the whole
  // content.
  EXPECT_EQ(set_at_login(false), login::AtLogin(login::Off{}));
  EXPECT_EQ(hosts_testing::read_file(login_entry()), foreign);
}

TEST_F(Registration, WithoutAHomeEveryCallStillAnswers) {
  // Set after the fixture has made its temporary home, so the empty value is the one in force
  // during the calls.
  const hosts_testing::ScopedEnv no_home("HOME", "");
  EXPECT_EQ(standing(), Standing::Missing);
  EXPECT_EQ(register_(), Standing::Missing);
  // unregister is the one call here that hands its failure to the caller; the others fold it into
  // the state they return.
  EXPECT_FALSE(unregister().has_value());
  EXPECT_EQ(at_login(), login::AtLogin(login::Off{}));
  EXPECT_EQ(set_at_login(true), login::AtLogin(login::Off{}));
}

}  // namespace
}  // namespace hosts_registration::macos
