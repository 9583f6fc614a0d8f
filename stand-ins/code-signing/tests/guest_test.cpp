#include <fcntl.h>
#include <gtest/gtest.h>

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

TEST(CheckGuest, AProgramOutsideAnyBundleIsNotInABundle) {
  Running running(sleeper, {"60"});
  const auto guest = code_signing::guest_of(running.token());
  ASSERT_TRUE(guest);
  const auto requirement = code_signing::read_requirement("anchor apple generic");
  EXPECT_EQ(code_signing::check_guest(*guest, *requirement, signing_fixture::Signer::make().anchor_public),
            status::not_in_a_bundle);
}

}  // namespace
