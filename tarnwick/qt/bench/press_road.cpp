// The press road inside the application: from a click on the panel's first
// set row to the refilled panel, through whatever helper answers on the
// channel, on the real panel under the offscreen platform. Prints the
// figures of repeated presses and the resident memory after start-up and
// after the presses. Sealed into a bundle as the application, so that the
// helper admits it, and run by scripts/bench-app inside the sandbox.
//
// Every press, the first included, must switch the hosts file: its bytes
// differ afterwards and the journal has one more Applied answer. A press
// that changed nothing stops the program with a message and status 1, for
// its time would be that of a no-op.
//
// Usage: press_road [presses, default 100]

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hosts_base/io.hpp"
#include "hosts_core/switching.hpp"
#include "hosts_paths/paths.hpp"
#include "tarnwick/panel_callbacks.hpp"
#include "tarnwick/start.hpp"
#include "tarnwick_qt/platform.hpp"

namespace {

// The file's lines; none when it cannot be read.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::istringstream text(hosts_base::read_file(path, hosts_base::Links::Follow).value_or(""));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// How many presses the helper answered Applied, by the journal.
int applied_so_far() {
  int applied = 0;
  for (const std::string& line : lines_of(hosts_paths::journal_file()))
    applied += line.ends_with("Z Applied") ? 1 : 0;
  return applied;
}

std::string hosts_now() {
  return hosts_base::read_file("/etc/hosts", hosts_base::Links::Follow).value_or("");
}

void print_times(const std::string& label, std::vector<double> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
  std::printf("%-58s min %7.2f ms  median %7.2f ms  mean %7.2f ms  max %7.2f ms\n", label.c_str(),
              times.front(), times[(times.size() - 1) / 2], mean, times.back());
}

// VmRSS of /proc/self/status, in kilobytes.
long resident_kilobytes() {
  for (const std::string& line : lines_of("/proc/self/status")) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  tarnwick_qt::make_no_code_at_run_time();
  QApplication application(argc, argv);
  tarnwick::Platform platform = tarnwick_qt::system_platform();
  tarnwick::Started started = tarnwick::prepare(tarnwick::Arguments{{argv[0]}}, platform);
  QCoreApplication::processEvents();
  const long after_start = resident_kilobytes();
  const auto& panel = *started.around.panel;

  // Each press runs from the event loop, as a click would, so that what a
  // refill lets go of is dropped between presses as in the running application.
  std::vector<double> times, on_times, off_times;
  int left = presses + 1;  // the first press connects and is not counted
  int pressed = 0;
  std::function<void()> next = [&] {
    const std::string before = hosts_now();
    const int applied_before = applied_so_far();
    const auto start = std::chrono::steady_clock::now();
    tarnwick::press_handler(panel, started.around, 0, false);
    const auto took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++pressed;
    if (hosts_now() == before || applied_so_far() != applied_before + 1) {
      std::fprintf(stderr,
                   "press_road: STOPPED: press %d changed nothing in /etc/hosts (the helper did not answer "
                   "Applied), so its time would measure a no-op, not a switch\n",
                   pressed);
      std::fflush(stdout);
      std::_Exit(1);
    }
    const bool now_on = hosts_core::switching::in_force(started.around.switching->in_force.at(0));
    if (left-- <= presses) {
      times.push_back(took);
      (now_on ? on_times : off_times).push_back(took);
    }
    if (left > 0) {
      QTimer::singleShot(0, &application, next);
    } else {
      QTimer::singleShot(0, &application, [] { QCoreApplication::quit(); });
    }
  };
  QTimer::singleShot(0, &application, next);
  QApplication::exec();
  const long after_presses = resident_kilobytes();
  const std::size_t sets = started.around.switching->in_force.size();
  print_times(fmt::format("press on a set in the application, {} sets", sets), times);
  print_times("  of them switching set-0 on", on_times);
  print_times("  of them switching set-0 off", off_times);
  std::printf("presses the helper applied, each checked: %d of %d\n", applied_so_far(), presses + 1);
  std::printf("resident memory after start-up: %ld kB; after %d presses: %ld kB\n", after_start, presses + 1,
              after_presses);
  // Ends as the application ends: where it stands, the toolkit not torn down.
  std::fflush(nullptr);
  std::_Exit(0);
}
