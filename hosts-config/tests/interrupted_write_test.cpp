#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "hosts_config/configuration.hpp"
#include "hosts_testing/testing.hpp"

namespace {

namespace fs = std::filesystem;
using hosts_config::Configuration;

// Large enough that a kill often lands while the text is being written.
Configuration sample(const std::string& word) {
  Configuration configuration;
  for (int s = 0; s < 32; ++s) {
    auto* set = configuration.by_id_mut(configuration.add(word + " " + std::to_string(s)));
    for (int l = 0; l < 200; ++l) set->add_entry("127.0.0.1 " + word + std::to_string(l) + ".example.test");
  }
  return configuration;
}

TEST(InterruptedWrite, LeavesEitherTheOldOrTheNewFileWhole) {
  hosts_testing::TempHome home;
  const fs::path path = home.path() / "sets";
  const Configuration old_sets = sample("old");
  const Configuration new_sets = sample("new");
  const std::string old_text = old_sets.render();
  const std::string new_text = new_sets.render();
  // Kills are spread over a few rounds of the child's two writes, however
  // fast this machine writes.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(new_sets.write_to(path));
  ASSERT_TRUE(old_sets.write_to(path));
  const auto pair_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(4711);
  std::uniform_int_distribution<long> pause_us(0, 3 * pair_us.count() + 1000);
  int caught_writing = 0;
  int saw_new = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      while (true) {
        (void)new_sets.write_to(path);
        (void)old_sets.write_to(path);
      }
    }
    if (round % 2 == 1) {
      // Every other round waits for the child's temporary file to appear,
      // so that the kill lands while the text is being written or synced.
      const fs::path temporary = home.path() / (".sets." + std::to_string(child) + ".writing");
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(temporary) && std::chrono::steady_clock::now() < give_up) {
      }
      ::usleep(static_cast<useconds_t>(pause_us(random) % 2000));
    } else {
      ::usleep(static_cast<useconds_t>(pause_us(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = hosts_testing::read_file(path);
    ASSERT_TRUE(text == old_text || text == new_text) << "round " << round << ": " << text.size() << " bytes";
    if (text == new_text) ++saw_new;
    // A kill during a write leaves its temporary file; only the sets file counts.
    for (const auto& entry : fs::directory_iterator(home.path())) {
      if (entry.path() == path) continue;
      ++caught_writing;
      fs::remove(entry.path());
    }
  }
  // Show that the kills did land in the middle of writes, and that both
  // texts were seen, or the test proved nothing.
  EXPECT_GT(caught_writing, 0);
  EXPECT_GT(saw_new, 0);
  EXPECT_LT(saw_new, 40);
}

}  // namespace
