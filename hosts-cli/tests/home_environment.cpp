// No test of this program may reach the person's real home: the whole run
// has HOME in a temporary folder, and tests that look at files there make a
// fresh one of their own on top.

#include <memory>

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"

namespace {

class TemporaryHome : public ::testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<hosts_testing::TempHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<hosts_testing::TempHome> home_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

}  // namespace
