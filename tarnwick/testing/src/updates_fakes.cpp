/*
 * Lets a test drive the update threads step by step. Workers queue closures through the poster and
 * the test runs them one by one, while the fetcher counts each ask, waits on a latch if given one,
 * then hands out its next result.
 */
#include "tarnwick_testing/updates_fakes.hpp"

#include <chrono>
#include <stdexcept>

namespace tarnwick_testing {

tarnwick::Post UiLoop::poster() {
  // Holds a bare pointer, so the loop must outlive every copy of the poster.
  return [this](std::function<void()> work) {
    std::lock_guard held(mutex_);
    if (ended_) return false;
    work_.push_back(std::move(work));
    arrived_.notify_all();
    return true;
  };
}

bool UiLoop::serve_one() {
  std::function<void()> next;
  {
    std::unique_lock held(mutex_);
    if (!arrived_.wait_for(held, std::chrono::seconds(20), [this] { return !work_.empty(); })) return false;
    next = std::move(work_.front());
    work_.pop_front();
  }
  // Run with the mutex released, so that the work may post more work.
  next();
  return true;
}

std::size_t UiLoop::waiting() {
  std::lock_guard held(mutex_);
  return work_.size();
}

void UiLoop::end() {
  std::lock_guard held(mutex_);
  ended_ = true;
  work_.clear();
}

std::expected<std::string, hosts_update::fetch::Reason> ScriptedFetch::text(std::string_view,
                                                                            std::chrono::milliseconds) {
  std::latch* hold = nullptr;
  {
    std::lock_guard held(script_->mutex);
    // Counted before the wait, so a test can learn that a worker has asked while it is still held.
    ++script_->asked;
    script_->was_asked.notify_all();
    hold = script_->hold;
    if (script_->throws) throw std::runtime_error("the fetcher broke");
  }
  // Waits without the mutex, so the test can go on using the script meanwhile.
  if (hold) hold->wait();
  std::lock_guard held(script_->mutex);
  if (script_->texts.empty()) return std::unexpected(hosts_update::state::NotThere{});
  auto next = std::move(script_->texts.front());
  script_->texts.pop_front();
  return next;
}

bool ScriptedFetch::Script::wait_for_ask() {
  std::unique_lock held(mutex);
  return was_asked.wait_for(held, std::chrono::seconds(20), [this] { return asked > 0; });
}

std::expected<std::uint64_t, hosts_update::fetch::Reason> ScriptedFetch::file(std::string_view,
                                                                              const std::filesystem::path&,
                                                                              std::chrono::milliseconds) {
  return std::unexpected(hosts_update::state::NoNetwork{});
}

}  // namespace tarnwick_testing
