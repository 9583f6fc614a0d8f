/*
 * Turns the outcome of a cache flush into the reply sent back: either flush result gives Applied,
 * while an error string gives Refused.
 */
#include "hosts_helper_core/answer.hpp"

#include <gtest/gtest.h>

namespace {

using hosts_helper_core::write::Flushed;

TEST(AnswerTo, AnyFlushThatRanIsDoneAndAStartFailureRefuses) {
  EXPECT_EQ(hosts_helper_core::serve::answer_to(Flushed::Dropped), hosts_ipc::Response(hosts_ipc::Applied{}));
  EXPECT_EQ(hosts_helper_core::serve::answer_to(Flushed::NothingThere),
            hosts_ipc::Response(hosts_ipc::Applied{}));
  const hosts_ipc::Response refused = hosts_ipc::Refused{
      {{.set_index = 0, .line_number = 0, .reason = "the name cache would not drop: /x: Permission denied"}}};
  EXPECT_EQ(hosts_helper_core::serve::answer_to(std::unexpected(std::string("/x: Permission denied"))),
            refused);
}

}  // namespace
