// Every test of this program runs with HOME set to a fresh temporary folder,
// so that nothing here can reach the real person's files.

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
