/*
 * Lets one start per folder run, and lets later starts ask it for its panel. The lock file decides
 * who is first; the socket beside it only carries the question and the answer. `claim_the_run`
 * takes the lock and listens, or else asks the holder until its patience ends. The first start
 * passes its listener to `asked_for_the_panel`, which answers one connection per call.
 */
#include "tarnwick/only_one.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "hosts_base/unix_address.hpp"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAsk = "panel\n";
constexpr std::string_view kShown = "shown\n";
// How long either side waits for the other's few octets.
constexpr int kAnswerPatience = 5000;

// Reads up to a line end, waiting at most the patience for each piece.
std::string read_line(int fd) {
  std::string line;
  char piece[16];
  // The length is tested before each read of up to 16 octets, so a line can reach 79 octets but
  // not grow without end.
  while (line.size() < 64 && !line.ends_with('\n')) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kAnswerPatience) <= 0) break;
    const ssize_t got = read(fd, piece, sizeof piece);
    if (got <= 0) break;
    line.append(piece, static_cast<std::size_t>(got));
  }
  return line;
}

hosts_base::Fd stream_socket() {
  return hosts_base::Fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// Asks the running start on its socket; none when nobody listens there.
std::optional<AnotherRuns> ask(const sockaddr_un& address) {
  hosts_base::Fd fd = stream_socket();
  if (!fd) return std::nullopt;
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return std::nullopt;
  // Somebody accepted the connection, so this is an unanswered start and not none, which would
  // make the caller try again.
  if (hosts_base::write_all(fd.get(), kAsk) != 0) return AnotherRuns{false};
  return AnotherRuns{read_line(fd.get()) == kShown};
}

hosts_base::Fd listen_on(const sockaddr_un& address) {
  // A socket file outlives the process that bound it, and `bind` fails on an existing path.
  // Removing it is right only because the caller already holds the lock.
  unlink(address.sun_path);
  hosts_base::Fd fd = stream_socket();
  if (!fd) return fd;
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd.get(), 4) != 0) {
    return hosts_base::Fd();
  }
  return fd;
}

}  // namespace

Claim claim_the_run(const fs::path& folder, std::chrono::milliseconds patience) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  hosts_base::Fd lock(
      open((folder / "running.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return CannotTell{"the lock: " + hosts_base::error_text(errno)};
  const auto address = hosts_base::unix_address(folder / "running.sock");
  if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
    // The lock lasts as long as this descriptor stays open, so the claim must be kept for the
    // whole run. Without a usable socket the start is still first, with an empty listener.
    FirstStart first{std::move(lock), hosts_base::Fd()};
    if (address) first.listener = listen_on(*address);
    return first;
  }
  if (errno != EWOULDBLOCK) return CannotTell{"the lock: " + hosts_base::error_text(errno)};
  if (!address) return AnotherRuns{false};
  // The running start may have the lock and not listen yet.
  const auto until = std::chrono::steady_clock::now() + patience;
  while (true) {
    // Asked before the time is checked, so even zero patience asks once; 120 ms asks at about 0,
    // 50, 100 and 150 ms.
    if (const auto asked = ask(*address)) return *asked;
    if (std::chrono::steady_clock::now() >= until) return AnotherRuns{false};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool asked_for_the_panel(int listener) {
  hosts_base::Fd fd(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
  if (!fd) return false;
  // Only a start of the same person is heard.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) return false;
  if (read_line(fd.get()) != kAsk) return false;
  hosts_base::write_all(fd.get(), kShown);
  return true;
}

std::string another_runs_text(const AnotherRuns& other) {
  if (other.answered) return "Tarnwick is already running; its panel is shown.\n";
  return "Tarnwick is already running; it did not answer, so nothing more was done.\n";
}

}  // namespace tarnwick
