#pragma once
// The update threads' seams for tests: a UI loop served by the test's own
// thread, and a fetcher that answers from a script and can be held.

#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <string>

#include "hosts_update/fetch.hpp"
#include "tarnwick/updates.hpp"

namespace tarnwick_testing {

// Work posted from any thread waits here until the test serves it on the
// thread that runs the test, as the UI thread would.
class UiLoop {
 public:
  tarnwick::Post poster();
  // Runs the oldest posted work, waiting for some to arrive; false when none
  // came within a few seconds (a guard against a hanging test, not a timing).
  bool serve_one();
  // The work waiting now, not run.
  std::size_t waiting();
  // Like the end of the event loop: later posts are dropped.
  void end();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> work_;
  bool ended_ = false;
};

// Answers `text` with each result in turn; with no script left, NotThere.
// When `hold` is set, `text` first waits for it to count down. Anything
// asked of `file` is answered NoNetwork.
class ScriptedFetch final : public hosts_update::fetch::Fetch {
 public:
  struct Script {
    std::mutex mutex;
    std::deque<std::expected<std::string, hosts_update::fetch::Reason>> texts;
    int asked = 0;
    std::latch* hold = nullptr;
    bool throws = false;
    std::condition_variable was_asked;
    // Waits until `text` has been called; false after a few seconds without.
    bool wait_for_ask();
  };
  explicit ScriptedFetch(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  std::expected<std::string, hosts_update::fetch::Reason> text(std::string_view address,
                                                               std::chrono::milliseconds time_out) override;
  std::expected<std::uint64_t, hosts_update::fetch::Reason> file(std::string_view address,
                                                                 const std::filesystem::path& destination,
                                                                 std::chrono::milliseconds time_out) override;

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace tarnwick_testing
