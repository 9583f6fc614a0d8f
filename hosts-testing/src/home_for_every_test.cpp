// Linked into a test program, this runs every test of it with HOME set to a
// fresh temporary folder, so nothing there can reach the person's real files.
// Tests that look at files in the home make a fresh one of their own on top.

#include <gtest/gtest.h>

#include <optional>

#include "hosts_testing/testing.hpp"

namespace {

class HomeForEveryTest : public testing::Environment {
 public:
  void SetUp() override { home_.emplace(); }
  void TearDown() override { home_.reset(); }

 private:
  std::optional<hosts_testing::TempHome> home_;
};

[[maybe_unused]] testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new HomeForEveryTest);

}  // namespace
