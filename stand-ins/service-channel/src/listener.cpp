#include "service_channel/listener.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <fmt/std.h>

#include "hosts_base/io.hpp"
#include "hosts_base/unix_address.hpp"
#include "io.hpp"

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace service_channel {

namespace {

using Clock = std::chrono::steady_clock;

hosts_base::Fd pin_process(int fd, pid_t pid) {
  // The kernel's own pidfd of the connecting process is taken at connect
  // time, so a process id recycled since then cannot stand in for it.
  int pidfd = -1;
  socklen_t length = sizeof pidfd;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &length) != 0 || pidfd < 0) {
    pidfd = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
  }
  if (pidfd >= 0) ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
  return hosts_base::Fd(pidfd);
}

// The pinned process's program image: its /proc folder is opened first, and
// it is that process's only if the process still lives once it is open.
hosts_base::Fd pin_image(pid_t pid, int pidfd) {
  if (pid <= 0 || pidfd < 0) return hosts_base::Fd();
  const std::string folder = "/proc/" + std::to_string(pid);
  const hosts_base::Fd process(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!process) return hosts_base::Fd();
  if (::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) != 0) return hosts_base::Fd();
  return hosts_base::Fd(::openat(process.get(), "auxv", O_RDONLY | O_CLOEXEC));
}

// How many octets have arrived on the connection and wait to be read;
// nothing when the kernel does not say.
std::optional<std::size_t> waiting_octets(int fd) {
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return std::nullopt;
  return static_cast<std::size_t>(waiting);
}

// Nothing has arrived on the connection yet.
bool nothing_sent_yet(int fd) { return waiting_octets(fd) == 0u; }

// One read from the socket with the credentials the kernel attached to it.
struct Chunk {
  std::size_t size = 0;
  std::optional<Credentials> sender;
};

// Reads what one writer sent (the kernel never joins octets of different
// writers in one read while credentials are passed). Zero octets: closed.
std::optional<Chunk> receive(int fd, std::uint8_t* buffer, std::size_t capacity) {
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
  iovec part{.iov_base = buffer, .iov_len = capacity};
  msghdr header{};
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ssize_t got;
  do {
    got = ::recvmsg(fd, &header, MSG_CMSG_CLOEXEC);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::nullopt;
  Chunk chunk{.size = static_cast<std::size_t>(got), .sender = std::nullopt};
  for (cmsghdr* item = CMSG_FIRSTHDR(&header); item != nullptr; item = CMSG_NXTHDR(&header, item)) {
    if (item->cmsg_level != SOL_SOCKET) continue;
    if (item->cmsg_type == SCM_CREDENTIALS && item->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred seen;
      std::memcpy(&seen, CMSG_DATA(item), sizeof seen);
      chunk.sender = Credentials{.pid = seen.pid, .uid = seen.uid, .gid = seen.gid};
    } else if (item->cmsg_type == SCM_RIGHTS) {
      // Nobody hands us descriptors; close whatever arrived.
      const std::size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int passed;
        std::memcpy(&passed, CMSG_DATA(item) + i * sizeof(int), sizeof passed);
        hosts_base::Fd(passed).reset();
      }
    }
  }
  if ((header.msg_flags & MSG_CTRUNC) != 0) chunk.sender = std::nullopt;
  return chunk;
}

enum class Wait { Ready, Stopped, TimedOut, Failed };

Wait wait_for(int fd, int stop_fd, int timeout_ms) {
  pollfd watched[2] = {{.fd = fd, .events = POLLIN, .revents = 0},
                       {.fd = stop_fd, .events = POLLIN, .revents = 0}};
  int ready;
  do {
    ready = ::poll(watched, 2, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Wait::Failed;
  if (watched[1].revents != 0) return Wait::Stopped;
  if (ready == 0) return Wait::TimedOut;
  return Wait::Ready;
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// The connections being served, in all and per user. When every slot is
// taken, a user who holds fewer than the user holding the most gets a slot
// by closing the connection of that user that has waited longest between
// frames, and a user who holds none always gets one: nobody can keep another
// user out. A user at their own share, or one whom no other user holds more
// than, closes their own longest waiting connection. A connection waits from
// its go-ahead, and afresh from each reply, so one in use goes after those
// left idle. One the helper is still looking at, before its go-ahead, waits
// for the helper rather than for its client: it is closed only where no
// connection that has had its go-ahead waits.
class Slots {
 public:
  struct Slot {
    uid_t user;
    int fd;
    bool busy = false;       // within a frame, or its reply
    bool answering = false;  // its reply is going out: it waits from then on
    bool greeted = false;    // given the go-ahead
    bool evicted = false;    // closed to make room; no longer counted...
    bool closing = false;    // ...but for one closed while its reply goes out
  };
  using Handle = std::list<Slot>::iterator;

  explicit Slots(const ListenerOptions& options) : options_(options) {}

  std::optional<Handle> take(uid_t user, int fd) {
    std::lock_guard guard(lock_);
    // A user at their share makes room among their own connections: a
    // connection of theirs left waiting does not keep their next one out.
    // The new one takes the closed one's place, so the slots in all do not
    // grow, even while users who held none were admitted beyond them.
    if (count_of(user) >= options_.max_per_user) {
      if (!evict_longest_waiting_of(user)) return std::nullopt;
    } else if (const std::size_t mine = count_of(user);
               active_ >= options_.max_connections && !make_room(mine) &&
               !(others_hold_some(user) && evict_longest_waiting_of(user))) {
      // Nothing to close: every connection of those who hold more, and of
      // the user, is in the middle of a frame, which ends within the stall
      // time. (A user alone who fills every slot meets the cap.) A user who
      // holds none is still admitted, up to twice the slots in all.
      if (mine > 0 || active_ >= 2 * options_.max_connections) return std::nullopt;
    }
    ++active_;
    ++per_user_[user];
    return slots_.insert(slots_.end(), Slot{.user = user, .fd = fd});
  }

  // The connection starts a frame: false once it has been closed to make room.
  bool start(Handle slot) {
    std::lock_guard guard(lock_);
    if (slot->evicted) return false;
    slot->busy = true;
    return true;
  }
  // The connection waits for its client from the moment its reply or its
  // go-ahead goes out: noted before the octets are sent, so that connections
  // wait in the order their clients were answered, whichever thread comes
  // back first. One closed to make room while its reply goes out is ended by
  // its own thread once the reply is out, never in the middle of it, and
  // counts for its user until then; a user has at most one such at a time,
  // so replies left untaken never stand for more than one connection beyond
  // the user's share.
  void replying(Handle slot) {
    std::lock_guard guard(lock_);
    slot->answering = true;
    waits_from_now(slot);
  }
  // The reply is out: false when the connection was closed to make room
  // meanwhile, which is then ended as if it had been closed at that moment.
  bool rest(Handle slot) {
    std::lock_guard guard(lock_);
    slot->busy = false;
    slot->answering = false;
    if (slot->evicted) ::shutdown(slot->fd, SHUT_RDWR);
    return !slot->evicted;
  }
  void greet(Handle slot) {
    std::lock_guard guard(lock_);
    slot->greeted = true;
    waits_from_now(slot);
  }

  // Called before the connection's descriptor is closed, so that no
  // eviction reaches a descriptor number that has been given out again.
  void give(Handle slot) {
    std::lock_guard guard(lock_);
    if (!slot->evicted || slot->closing) uncount(slot->user);
    slots_.erase(slot);
  }

 private:
  void waits_from_now(Handle slot) { slots_.splice(slots_.end(), slots_, slot); }
  bool others_hold_some(uid_t user) const { return per_user_.size() > per_user_.count(user); }
  std::size_t count_of(uid_t user) const {
    const auto found = per_user_.find(user);
    return found == per_user_.end() ? 0 : found->second;
  }
  void uncount(uid_t user) {
    --active_;
    if (--per_user_[user] == 0) per_user_.erase(user);
  }

  // Closes the longest waiting connection of the user holding the most,
  // among the users who hold more than `mine`.
  bool make_room(std::size_t mine) {
    std::vector<std::pair<std::size_t, uid_t>> users;
    for (const auto& [user, count] : per_user_)
      if (count > mine) users.emplace_back(count, user);
    std::sort(users.begin(), users.end(), std::greater<>());
    return std::any_of(users.begin(), users.end(),
                       [&](const auto& held) { return evict_longest_waiting_of(held.second); });
  }

  bool evict_longest_waiting_of(uid_t user) {
    const bool one_closing = std::any_of(slots_.begin(), slots_.end(),
                                         [&](const Slot& slot) { return slot.user == user && slot.closing; });
    for (const bool greeted : {true, false}) {
      for (Slot& slot : slots_) {
        if (slot.user != user || slot.evicted || slot.greeted != greeted) continue;
        if (slot.busy) {
          if (!slot.answering || one_closing) continue;
          // Its thread ends it once the reply is out; counted till then.
          slot.evicted = true;
          slot.closing = true;
          return true;
        }
        slot.evicted = true;
        uncount(user);
        // Wakes its thread, which ends the connection as a closed one.
        ::shutdown(slot.fd, SHUT_RDWR);
        return true;
      }
    }
    return false;
  }

  const ListenerOptions& options_;
  std::mutex lock_;
  std::list<Slot> slots_;  // longest waiting first
  std::size_t active_ = 0;
  std::map<uid_t, std::size_t> per_user_;
};

// Serves one connection until it ends or the listener stops.
void serve_connection(Peer& peer, int fd, int stop_fd, const ListenerOptions& options,
                      const Listener::Handler& handler, Slots& slots, Slots::Handle slot) {
  // Headers and skipped bodies pass through here, on the thread's own stack
  // and never cleared first, so that only what reads fill is touched.
  constexpr std::size_t capacity = 64 * 1024;
  std::array<std::uint8_t, capacity> passing;
  FrameReader reader(true);
  bool vouched = true;
  const bool pinned = peer.pidfd() >= 0 && peer.image() >= 0;
  Clock::time_point deadline{};
  Clock::time_point idle_until = Clock::now() + options.idle_timeout;
  peer.about_to_reply([&] { slots.replying(slot); });
  for (;;) {
    // Mid-frame the frame's own deadline holds; between frames, the idle
    // one, past which what has arrived is still read but nothing awaited.
    const bool starting = !reader.mid_frame();
    const int timeout_ms = milliseconds_until(starting ? idle_until : deadline);
    if (timeout_ms == 0 && !starting) break;
    if (wait_for(fd, stop_fd, timeout_ms) != Wait::Ready) break;
    if (starting && !slots.start(slot)) break;
    // No read goes further than the frame in hand lacks, so none holds
    // octets of the next frame, and a kept body is read straight into its
    // message. A kept body takes in one read all that has arrived of it,
    // which a client that sent it whole has there at once; the room still
    // grows only by octets that are in.
    const bool straight = reader.receiving_body();
    const std::span<std::uint8_t> room =
        straight ? reader.body_room(std::max(capacity, waiting_octets(fd).value_or(0)))
                 : std::span(passing).first(std::min(capacity, reader.lacking()));
    const auto chunk = receive(fd, room.data(), room.size());
    if (straight) reader.body_arrived(chunk ? chunk->size : 0);
    if (!chunk || chunk->size == 0) break;
    // The reader takes all of it, unless the frame breaks on the way.
    if (!straight) reader.feed(room.first(chunk->size));
    if (starting) deadline = Clock::now() + options.stall_timeout;
    vouched = vouched && chunk->sender == peer.credentials();
    if (reader.fault() != FrameReader::Fault::None) {
      // What came with a broken header is taken up to one whole read, so
      // that whoever sent it sees the connection closed rather than reset.
      if (!nothing_sent_yet(fd)) receive(fd, passing.data(), capacity - chunk->size);
      break;
    }
    if (reader.at_body()) {
      Event arriving =
          Arriving{.from_peer = vouched && pinned, .length = reader.body_length(), .wanted = true};
      handler(peer, arriving);
      if (std::get<Arriving>(arriving).wanted) {
        reader.keep_body();
      } else {
        reader.skip_body();
      }
    }
    if (reader.complete()) {
      const bool skipped = reader.skipped();
      Event event = Received{.message = reader.take(), .from_peer = vouched && pinned, .skipped = skipped};
      vouched = true;
      peer.expect_reply();
      handler(peer, event);
      // A connection whose message was refused is closed: being refused is
      // no use of a slot.
      if (!peer.replied() || peer.ending()) break;
      idle_until = Clock::now() + options.idle_timeout;
      if (!slots.rest(slot)) break;
    }
  }
  Event closed = Closed{};
  handler(peer, closed);
  // What the hook reaches lives only as long as this serving.
  peer.about_to_reply({});
}

}  // namespace

Peer::Peer(hosts_base::Fd fd, Credentials credentials, hosts_base::Fd pidfd, hosts_base::Fd image,
           std::chrono::milliseconds send_timeout)
    : credentials_(credentials), pidfd_(std::move(pidfd)), image_(std::move(image)), fd_(std::move(fd)) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(send_timeout);
  const timeval limit{.tv_sec = static_cast<time_t>(seconds.count()),
                      .tv_usec = static_cast<suseconds_t>((send_timeout - seconds).count() * 1000)};
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool Peer::hung_up() const {
  return io::any_now(fd_.get(), POLLRDHUP);
}

bool Peer::left_unheard() const {
  // Nothing to read and the end reached: what was sent would be queued.
  char octet = 0;
  ssize_t got;
  do {
    got = ::recv(fd_.get(), &octet, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  return got == 0;
}

void Peer::end_after_reply() {
  ending_ = true;
}

bool Peer::send(const Message& reply) {
  if (replied_) return false;
  // Too large to send: left unreplied, which ends the connection.
  if (reply.payload && reply.payload->size() > max_frame_bytes) return false;
  replied_ = true;
  if (about_to_reply_) about_to_reply_();
  return io::send_all(fd_.get(), encode_frame(reply));
}

struct Listener::State {
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  std::filesystem::path path;
  ListenerOptions options;
  hosts_base::Fd listen_fd;
  hosts_base::Fd stop_fd;
  std::list<Worker> workers;
  Slots slots{options};

  // The socket's name goes once nobody listens at it.
  ~State() {
    if (listen_fd) {
      listen_fd.reset();
      ::unlink(path.c_str());
    }
  }

  void reap(bool all) {
    for (auto it = workers.begin(); it != workers.end();) {
      if (all || it->done->load()) {
        it->thread.join();
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {

std::string system_error(int error) {
  return hosts_base::error_text(error);
}

// Binds, replacing only a socket whose listener has gone away.
std::expected<void, std::string> bind_at(int fd, const std::filesystem::path& path,
                                         const sockaddr_un& address) {
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  if (::bind(fd, raw, sizeof address) == 0) return {};
  if (errno != EADDRINUSE) return std::unexpected(fmt::format("binding {}: {}", path, system_error(errno)));
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) != 0 || !S_ISSOCK(seen.st_mode)) {
    return std::unexpected(fmt::format("{} exists and is not a socket", path));
  }
  hosts_base::Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!probe) return std::unexpected(fmt::format("probing {}: {}", path, system_error(errno)));
  const bool alive = ::connect(probe.get(), raw, sizeof address) == 0;
  const int probe_error = errno;
  probe.reset();
  if (alive) return std::unexpected(fmt::format("another listener is serving at {}", path));
  if (probe_error != ECONNREFUSED)
    return std::unexpected(fmt::format("probing {}: {}", path, system_error(probe_error)));
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(fmt::format("removing the stale socket {}: {}", path, system_error(errno)));
  }
  if (::bind(fd, raw, sizeof address) != 0)
    return std::unexpected(fmt::format("binding {}: {}", path, system_error(errno)));
  return {};
}

}  // namespace

std::expected<Listener, std::string> Listener::bind(const std::filesystem::path& path,
                                                    ListenerOptions options) {
  const auto address = hosts_base::unix_address(path);
  if (!address) return std::unexpected(fmt::format("{} does not fit in a socket address", path));
  auto state = std::make_unique<State>();
  state->path = path;
  state->options = options;
  hosts_base::Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return std::unexpected(fmt::format("creating a socket: {}", system_error(errno)));
  // Set before any connection exists, so that connections inherit it and every
  // octet a client writes carries its credentials.
  io::pass_credentials(fd.get());
  if (auto bound = bind_at(fd.get(), path, *address); !bound) return std::unexpected(bound.error());
  state->listen_fd = std::move(fd);
  // Any local program may knock; who is served is decided per message.
  if (::chmod(path.c_str(), 0666) != 0 || ::listen(state->listen_fd.get(), 128) != 0) {
    return std::unexpected(fmt::format("listening at {}: {}", path, system_error(errno)));
  }
  state->stop_fd = hosts_base::Fd(::eventfd(0, EFD_CLOEXEC));
  if (!state->stop_fd) return std::unexpected(fmt::format("creating an event: {}", system_error(errno)));
  return Listener(std::move(state));
}

Listener::Listener(std::unique_ptr<State> state) : state_(std::move(state)) {}
Listener::Listener(Listener&&) noexcept = default;
Listener& Listener::operator=(Listener&&) noexcept = default;
Listener::~Listener() = default;

const std::filesystem::path& Listener::path() const {
  return state_->path;
}

void Listener::stop() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(state_->stop_fd.get(), &one, sizeof one);
}

void Listener::serve(const Handler& handler) {
  serve(ConnectionHandler([&handler](Peer&) { return handler; }));
}

void Listener::serve(const ConnectionHandler& on_connection) {
  State& state = *state_;
  for (;;) {
    state.reap(false);
    const Wait wait = wait_for(state.listen_fd.get(), state.stop_fd.get(), -1);
    if (wait == Wait::Stopped || wait == Wait::Failed) break;
    hosts_base::Fd accepted(::accept4(state.listen_fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!accepted) {
      // Out of descriptors: give the connections being served time to end.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      continue;
    }
    const int fd = accepted.get();
    ucred peer{};
    socklen_t length = sizeof peer;
    const auto slot = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
                          ? state.slots.take(peer.uid, fd)
                          : std::nullopt;
    if (!slot) continue;
    io::pass_credentials(fd);
    auto done = std::make_shared<std::atomic<bool>>(false);
    const Credentials credentials{.pid = peer.pid, .uid = peer.uid, .gid = peer.gid};
    std::thread thread([&state, &on_connection, accepted = std::move(accepted), fd, credentials, done,
                        slot = *slot]() mutable {
      {
        hosts_base::Fd pidfd = pin_process(fd, credentials.pid);
        hosts_base::Fd image = pin_image(credentials.pid, pidfd.get());
        Peer connection(std::move(accepted), credentials, std::move(pidfd), std::move(image),
                        state.options.stall_timeout);
        // The pinned process is looked at before anything it sent is read; a
        // connection without a handler is closed with no go-ahead.
        const Handler handler = on_connection(connection);
        if (handler && !nothing_sent_yet(fd)) {
          // Sent before it was pinned, so nobody can vouch for it: refused
          // whole, unread, as a message from nobody would be.
          Event arriving = Arriving{.from_peer = false, .length = 0, .wanted = false};
          handler(connection, arriving);
          Event closed = Closed{};
          handler(connection, closed);
        } else if (handler) {
          // Only what is sent after the go-ahead counts.
          const std::uint8_t go[] = {go_ahead};
          state.slots.greet(slot);
          if (io::send_all(fd, go))
            serve_connection(connection, fd, state.stop_fd.get(), state.options, handler, state.slots, slot);
        }
        state.slots.give(slot);
      }
      done->store(true);
    });
    state.workers.push_back({std::move(thread), std::move(done)});
  }
  state.reap(true);
}

}  // namespace service_channel
