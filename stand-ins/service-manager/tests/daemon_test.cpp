// The helper daemon's standing in a temporary root and home: only a listener
// running as root makes it enabled; the person's request makes it await
// approval.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"
#include "service_manager/app_service.hpp"
#include "service_manager/testing.hpp"

namespace service_manager {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLabel = "com.example.Tarnwick.helper";
// Must stay kLabel plus ".plist": the tests go in by this name and check paths by the label.
constexpr std::string_view kPlist = "com.example.Tarnwick.helper.plist";
// The usual unprivileged user on Linux; the test needs an id other than 0.
constexpr uid_t kNobody = 65534;

// Gives each test its own root and home, so requests and withdrawals do not leak from one to the
// next. root_ is declared before machine_ because the folder must exist before it becomes the
// root, and must outlive the moment the old root is put back.
class Daemon : public ::testing::Test {
 protected:
  Daemon() : machine_(root_.path()) {
    // Binding a socket does not create its folder, so it is made here.
    fs::create_directory(root_ / "run");
    // A child that dropped to another user must be able to listen here.
    ::chmod(root_.path().c_str(), 0755);
    ::chmod((root_ / "run").c_str(), 0777);
  }
  hosts_testing::TempHome home;
  // Spelled out by hand, so that daemon_socket is compared with something other than itself.
  fs::path socket() const { return root_ / "run" / (std::string(kLabel) + ".sock"); }
  fs::path request() const { return daemon_request(home.path(), kLabel); }
  // A fresh value on each call, which shows that the standing lives in the files and the socket,
  // not in the object.
  AppService service() const { return AppService::daemon(kPlist); }

 private:
  hosts_testing::TempDir root_;
  ScopedRoot machine_;
};

TEST_F(Daemon, TheSocketAndTheRequestLieWhereExpected) {
  EXPECT_EQ(daemon_socket(kLabel), socket());
  EXPECT_EQ(request(), home.path() / ".local/state/service-manager/daemons/com.example.Tarnwick.helper");
}

TEST_F(Daemon, RegisteringAwaitsApprovalAndUnregisteringTakesTheRequestBack) {
  EXPECT_EQ(service().status(), not_registered);
  EXPECT_TRUE(service().register_service().has_value());
  EXPECT_TRUE(fs::is_regular_file(request()));
  EXPECT_EQ(service().status(), requires_approval);
  // Asking again changes nothing.
  EXPECT_TRUE(service().register_service().has_value());
  EXPECT_EQ(service().status(), requires_approval);

  EXPECT_TRUE(service().unregister_service().has_value());
  EXPECT_FALSE(fs::exists(request()));
  EXPECT_EQ(service().status(), not_registered);
}

// With no request, no withdrawal and no listener, the call stops before it writes anything.
TEST_F(Daemon, UnregisteringWhatWasNeverRegisteredIsAnError) {
  const auto result = service().unregister_service();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "The helper is not registered.");
}

TEST_F(Daemon, AListenerRunningAsRootIsEnabled) {
  // The thread shares this process's credentials, so the listener counts as root's only when the
  // test itself runs as root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const testing::ThreadListener helper(socket());
  ASSERT_TRUE(helper.listening());
  EXPECT_EQ(service().status(), enabled);
  // Registering while enabled still asks, and it stays enabled.
  EXPECT_TRUE(service().register_service().has_value());
  EXPECT_EQ(service().status(), enabled);
}

TEST_F(Daemon, UnregisteringWithdrawsTheHelperAnAdministratorStartedUntilRegisteredAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  ASSERT_TRUE(service().register_service().has_value());
  const testing::ThreadListener helper(socket());
  ASSERT_TRUE(helper.listening());
  ASSERT_EQ(service().status(), enabled);
  EXPECT_TRUE(service().unregister_service().has_value());
  EXPECT_FALSE(fs::exists(request()));
  // The withdrawal is looked at before the socket, so a root listener that still answers does not
  // bring the helper back.
  EXPECT_EQ(service().status(), not_registered) << "while the helper still answers";
  // A standing withdrawal makes the helper count as unregistered, so a second call is an error
  // although the socket answers.
  EXPECT_EQ(service().unregister_service().error(), "The helper is not registered.");
  EXPECT_TRUE(service().register_service().has_value());
  EXPECT_EQ(service().status(), enabled);
  // Registering writes the request first and then removes the withdrawal; a leftover one would
  // keep the status at not registered.
  EXPECT_FALSE(fs::exists(daemon_withdrawal(home.path(), kLabel)));
}

// The withdrawal is recorded even when only a request existed. The final status proves that it was
// removed again, since it would otherwise outrank the new request.
TEST_F(Daemon, AWithdrawalWithoutAHelperStandsUntilRegisteredAgain) {
  ASSERT_TRUE(service().register_service().has_value());
  ASSERT_TRUE(service().unregister_service().has_value());
  EXPECT_TRUE(fs::is_regular_file(daemon_withdrawal(home.path(), kLabel)));
  EXPECT_EQ(service().status(), not_registered);
  ASSERT_TRUE(service().register_service().has_value());
  EXPECT_EQ(service().status(), requires_approval);
}

TEST_F(Daemon, AListenerOfAnotherUserIsNotEnabled) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const testing::ChildListener impostor(socket(), kNobody);
  ASSERT_TRUE(impostor.listening());
  struct stat info {};
  ASSERT_EQ(::stat(socket().c_str(), &info), 0);
  // Confirms that the child really dropped to the other user before it bound the socket; otherwise
  // the checks below would prove nothing about credentials.
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(service().status(), not_registered);
  ASSERT_TRUE(service().register_service().has_value());
  // The connect succeeds, but the peer's user is 65534 and not 0, so only the request counts.
  EXPECT_EQ(service().status(), requires_approval);
}

TEST_F(Daemon, NothingButALiveListenerCounts) {
  ASSERT_TRUE(service().register_service().has_value());
  // A socket nobody listens on any more.
  {
    // Leaving the block ends the listener but not its file, so a later connect is refused. That is
    // not one of the errors worth retrying, and the check gives up at once.
    const testing::ThreadListener gone(socket());
    ASSERT_TRUE(gone.listening());
  }
  ASSERT_TRUE(fs::exists(socket()));
  EXPECT_EQ(service().status(), requires_approval);
  // A plain file in the socket's place.
  fs::remove(socket());
  hosts_testing::write_file(socket(), "");
  EXPECT_EQ(service().status(), requires_approval);
  // A request that is not a file.
  fs::remove(request());
  // A directory has the right name but is not a regular file, so it does not count as a request.
  fs::create_directory(request());
  EXPECT_EQ(service().status(), not_registered);
}

// The names fail in two ways. Those without the exact lower-case suffix, or with nothing before
// it, give an empty label. The rest give a label that is no plain name: "../evil" and ".hidden"
// start with a dot, "a/b" has a slash and "sp ace" a space.
TEST_F(Daemon, APropertyListThatNamesNoLabelIsNotFound) {
  for (const std::string_view name :
       {"", ".plist", "com.example.Tarnwick.helper", "../evil.plist", "a/b.plist", ".hidden.plist",
        "sp ace.plist", "com.example.Tarnwick.helper.PLIST"}) {
    const AppService odd = AppService::daemon(name);
    EXPECT_EQ(odd.status(), not_found) << name;
    const auto registered = odd.register_service();
    ASSERT_FALSE(registered.has_value()) << name;
    EXPECT_NE(registered.error().find("No helper is known"), std::string::npos) << registered.error();
    EXPECT_FALSE(odd.unregister_service().has_value()) << name;
  }
  // The label is refused before any folder is created, so nothing appears in the home.
  EXPECT_FALSE(fs::exists(home.path() / ".local"));
}

TEST_F(Daemon, WithoutAHomeThereIsNoRequestToKeep) {
  const hosts_testing::ScopedEnv no_home("HOME", "");
  const auto registered = service().register_service();
  ASSERT_FALSE(registered.has_value());
  EXPECT_EQ(registered.error(), "There is no home folder to keep the request in.");
  // With an empty home neither a request nor a withdrawal is looked for, and no helper answers,
  // which leaves not registered.
  EXPECT_EQ(service().status(), not_registered);
}

TEST_F(Daemon, ARequestThatCannotBeWrittenIsAnError) {
  // A file where a folder is needed makes creating the folders fail even for root, whom permission
  // bits would not stop.
  hosts_testing::write_file(home.path() / ".local", "a file in the way");
  const auto registered = service().register_service();
  ASSERT_FALSE(registered.has_value());
  EXPECT_TRUE(registered.error().starts_with("The request could not be recorded: ")) << registered.error();
  EXPECT_EQ(service().status(), not_registered);
}

}  // namespace
}  // namespace service_manager
