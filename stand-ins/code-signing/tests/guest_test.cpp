#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "code_signing/signing_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace status = code_signing::status;
using signing_fixture::Running;

const fs::path sleeper = "/bin/sleep";

TEST(GuestOf, FindsTheExecutableOfAPinnedProcess) {
  Running running(sleeper, {"60"});
  const auto guest = code_signing::guest_of(running.token());
  ASSERT_TRUE(guest) << guest.error();
  EXPECT_EQ(fs::path(guest->path), fs::canonical(sleeper));
  EXPECT_TRUE(guest->executable);
}

TEST(GuestOf, RefusesATokenThatDoesNotPinItsProcess) {
  Running one(sleeper, {"60"});
  Running other(sleeper, {"60"});

  // The pidfd of one process with the id of another: as after the id was
  // recycled.
  auto token = one.token();
  token.pid = other.pid();
  EXPECT_EQ(code_signing::guest_of(token).error(), status::no_such_process);

  token = one.token();
  token.pidfd = -1;
  EXPECT_EQ(code_signing::guest_of(token).error(), status::no_such_process);

  // Any other descriptor is no pidfd.
  const int not_a_pidfd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  token.pidfd = not_a_pidfd;
  EXPECT_EQ(code_signing::guest_of(token).error(), status::no_such_process);
  ::close(not_a_pidfd);

  token = one.token();
  token.pid = 0;
  EXPECT_EQ(code_signing::guest_of(token).error(), status::no_such_process);
}

TEST(GuestOf, RefusesAProcessThatEnded) {
  Running zombie(sleeper, {"60"});
  zombie.kill_only();
  EXPECT_EQ(code_signing::guest_of(zombie.token()).error(), status::no_such_process);

  Running gone(sleeper, {"60"});
  gone.stop();
  EXPECT_EQ(code_signing::guest_of(gone.token()).error(), status::no_such_process);
}

TEST(GuestOf, RefusesAProcessThatRanAnotherProgramSinceItWasPinned) {
  // A shell pinned while it reads its input, which then becomes the sleeper.
  Running shell("/bin/sh", {"-c", "read line; exec /bin/sleep 60"});
  ASSERT_TRUE(code_signing::guest_of(shell.token()));
  shell.say("go\n");
  const fs::path exe = fs::path("/proc") / std::to_string(shell.pid()) / "exe";
  while (fs::read_symlink(exe) != fs::canonical(sleeper))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(code_signing::guest_of(shell.token()).error(), status::replaced_since_pinned);

  // Nor does the image of one process stand for another.
  Running one(sleeper, {"60"});
  Running other(sleeper, {"60"});
  auto token = one.token();
  token.image = other.token().image;
  EXPECT_EQ(code_signing::guest_of(token).error(), status::replaced_since_pinned);
  token.image = -1;
  EXPECT_EQ(code_signing::guest_of(token).error(), status::replaced_since_pinned);
}

TEST(CheckNamespaces, AProcessInAUserNamespaceOfItsOwnIsForeign) {
  Running here(sleeper, {"60"});
  EXPECT_EQ(code_signing::check_namespaces(here.token()), status::ok);
  // Pinned as a shell waiting for its input, which then goes into a user
  // namespace of its own and becomes the sleeper there: a program that went
  // on at once could be past its start before it was ever seen.
  Running apart("/bin/sh", {"-c", "read line; exec /usr/bin/unshare --user " + sleeper.string() + " 60"});
  apart.say("go\n");
  const fs::path exe = fs::path("/proc") / std::to_string(apart.pid()) / "exe";
  std::error_code error;
  while (fs::read_symlink(exe, error) != fs::canonical(sleeper))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(code_signing::check_namespaces(apart.token()), status::foreign_namespace);
  Running gone(sleeper, {"60"});
  gone.stop();
  EXPECT_EQ(code_signing::check_namespaces(gone.token()), status::no_such_process);
}

TEST(CheckGuest, AProgramOutsideAnyBundleIsNotInABundle) {
  Running running(sleeper, {"60"});
  const auto guest = code_signing::guest_of(running.token());
  ASSERT_TRUE(guest);
  const auto requirement = code_signing::read_requirement("anchor apple generic");
  EXPECT_EQ(code_signing::check_guest(*guest, *requirement, signing_fixture::Signer::make().anchor_public),
            status::not_in_a_bundle);
}

}  // namespace
