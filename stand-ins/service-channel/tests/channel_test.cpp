#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

#include "hosts_testing/testing.hpp"
#include "service_channel/connection.hpp"
#include "service_channel/listener.hpp"
#include "service_channel/socket.hpp"

namespace service_channel {
namespace {

using namespace std::chrono_literals;

Bytes text_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A listener on a socket in a fresh folder, served on a thread of its own for
// the life of the fixture. The handler answers each message with its payload
// followed by "?" when the sender could not be vouched for.
class Served {
 public:
  explicit Served(ListenerOptions options = {}) : path_(dir_ / "helper.sock") {
    auto bound = Listener::bind(path_, options);
    if (!bound) throw std::runtime_error(bound.error());
    listener_.emplace(std::move(*bound));
    thread_ =
        std::thread([this] { listener_->serve([this](Peer& peer, Event& event) { handle(peer, event); }); });
  }
  ~Served() {
    listener_->stop();
    thread_.join();
  }

  const std::filesystem::path& path() const { return path_; }
  int closed() const { return closed_.load(); }
  std::vector<Credentials> peers() {
    std::lock_guard lock(mutex_);
    return peers_;
  }

  // A payload that makes the handler return without replying.
  static Bytes silence() { return text_bytes("say nothing"); }
  // The length of a body the handler does not want.
  static constexpr std::size_t skipped_length = 12345;

 private:
  void handle(Peer& peer, Event& event) {
    if (std::holds_alternative<Closed>(event)) {
      closed_.fetch_add(1);
      return;
    }
    if (auto* arriving = std::get_if<Arriving>(&event)) {
      // A body of "skip" lengths is not wanted.
      arriving->wanted = arriving->length != skipped_length;
      return;
    }
    const auto& received = std::get<Received>(event);
    {
      std::lock_guard lock(mutex_);
      peers_.push_back(peer.credentials());
    }
    if (received.message.payload == silence()) return;
    Message reply = received.message;
    if (!received.from_peer) reply.payload = text_bytes("?");
    if (received.skipped) reply.payload = text_bytes(received.message.payload ? "kept" : "skipped");
    peer.send(reply);
  }

  hosts_testing::TempDir dir_;
  std::filesystem::path path_;
  std::optional<Listener> listener_;
  std::thread thread_;
  std::atomic<int> closed_{0};
  std::mutex mutex_;
  std::vector<Credentials> peers_;
};

// A bare socket for writing what no Connection would; unless told not to,
// it waits for the listener's go-ahead first.
int raw_connect(const std::filesystem::path& path, bool wait_for_go_ahead = true) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  std::uint8_t octet = 0;
  if (wait_for_go_ahead && (::recv(fd, &octet, 1, 0) != 1 || octet != go_ahead)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the other side sends before it closes, up to a limit; -1 on error.
ssize_t read_until_closed(int fd, std::size_t limit = 64) {
  std::vector<std::uint8_t> buffer(limit);
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0) return -1;
    if (got == 0) return static_cast<ssize_t>(total);
    total += static_cast<std::size_t>(got);
  }
}

TEST(ServiceChannel, CarriesAPayloadOrItsAbsenceBothWays) {
  Served served;
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  Bytes large(3 * 1024 * 1024);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i % 251);
  for (const Message& sent : {Message{.payload = text_bytes("abc")}, Message{}, Message{.payload = Bytes{}},
                              Message{.payload = large}}) {
    EXPECT_EQ(connection->ask(sent), sent);
  }
  EXPECT_TRUE(connection->usable());
  const auto peers = served.peers();
  ASSERT_FALSE(peers.empty());
  EXPECT_EQ(peers.front().pid, ::getpid());
  EXPECT_EQ(peers.front().uid, ::getuid());
}

// The octets a connection writes for one ask, as a bare listener records
// them: it gives the go-ahead, reads one frame's worth and hangs up.
Bytes written_for(const std::function<void(Connection&)>& ask, std::size_t frame_length) {
  hosts_testing::TempDir dir;
  const auto path = dir / "bare.sock";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening, 1) != 0) {
    ::close(listening);
    return {};
  }
  Bytes written;
  std::thread bare([&] {
    const int fd = ::accept(listening, nullptr, nullptr);
    if (fd < 0) return;
    if (::send(fd, &go_ahead, 1, MSG_NOSIGNAL) == 1) {
      std::vector<std::uint8_t> buffer(64 * 1024);
      while (written.size() < frame_length) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        written.insert(written.end(), buffer.begin(), buffer.begin() + got);
      }
    }
    ::close(fd);
  });
  if (auto connection = Connection::open(path)) ask(*connection);
  bare.join();
  ::close(listening);
  return written;
}

TEST(ServiceChannel, WritesEachMessageAsItsFrame) {
  Bytes large(1 << 20);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i % 253);
  for (const Message& sent : {Message{}, Message{.payload = Bytes{}}, Message{.payload = text_bytes("abc")},
                              Message{.payload = large}}) {
    const Bytes frame = encode_frame(sent);
    SCOPED_TRACE(frame.size());
    EXPECT_EQ(written_for([&](Connection& c) { EXPECT_EQ(c.ask(sent), std::nullopt); }, frame.size()), frame);
    if (sent.payload) {
      const std::span<const std::uint8_t> payload(*sent.payload);
      EXPECT_EQ(
          written_for([&](Connection& c) { EXPECT_EQ(c.ask_with(payload), std::nullopt); }, frame.size()),
          frame);
    }
  }
}

TEST(ServiceChannel, NothingListeningIsNoConnection) {
  hosts_testing::TempDir dir;
  EXPECT_FALSE(Connection::open(dir / "nobody.sock"));
  EXPECT_FALSE(Connection::open(std::filesystem::path(std::string(200, 'x'))));
}

TEST(ServiceChannel, AMessageWrittenByAForkedChildOnItsParentsConnectionIsNotVouchedFor) {
  Served served;
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  ASSERT_EQ(connection->ask(Message{.payload = text_bytes("parent")}),
            Message{.payload = text_bytes("parent")});
  const pid_t child = ::fork();
  if (child == 0) {
    const auto reply = connection->ask(Message{.payload = text_bytes("child")});
    ::_exit(reply == Message{.payload = text_bytes("?")} ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's message came with the parent's vouching";
  // The parent is still itself on the same connection.
  EXPECT_EQ(connection->ask(Message{.payload = text_bytes("again")}),
            Message{.payload = text_bytes("again")});
}

TEST(ServiceChannel, WhatIsNotAFrameClosesTheConnectionWithoutAReply) {
  Served served;
  const std::vector<Bytes> inputs = {
      text_bytes("GET / HTTP/1.0\r\n\r\n"),
      Bytes{0xFE, 0x01, 0x00, 0x00, 0x01, 0x01},  // 16 MiB and one octet
      Bytes{0xFE, 0x00, 0x00, 0x00, 0x00, 0x05},  // no such flag
  };
  for (const Bytes& input : inputs) {
    const int fd = raw_connect(served.path());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, input.data(), input.size(), MSG_NOSIGNAL), static_cast<ssize_t>(input.size()));
    EXPECT_EQ(read_until_closed(fd), 0);
    ::close(fd);
  }
}

TEST(ServiceChannel, AConnectionStalledInTheMiddleOfAFrameIsClosed) {
  Served served(ListenerOptions{.max_connections = 4, .stall_timeout = 200ms});
  const int fd = raw_connect(served.path());
  ASSERT_GE(fd, 0);
  const Bytes start = {0xFE, 0x00, 0x00, 0x00, 0x09, 0x01, 'a'};
  ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
  EXPECT_EQ(read_until_closed(fd), 0);
  ::close(fd);
  // An idle connection between frames stays open past the time-out.
  auto idle = Connection::open(served.path());
  ASSERT_TRUE(idle);
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(idle->usable());
  EXPECT_EQ(idle->ask(Message{}), Message{});
}

TEST(ServiceChannel, AMessageLeftWithoutAReplyEndsTheAskAtOnce) {
  Served served;
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->ask(Message{.payload = Served::silence()}), std::nullopt);
  EXPECT_FALSE(connection->usable());
  EXPECT_EQ(connection->ask(Message{}), std::nullopt) << "a failed connection stays closed";
}

TEST(ServiceChannel, HoldsNoMoreConnectionsThanItsCap) {
  Served served(ListenerOptions{.max_connections = 2, .stall_timeout = 5s});
  auto first = Connection::open(served.path());
  auto second = Connection::open(served.path());
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->ask(Message{}), Message{});
  ASSERT_EQ(second->ask(Message{}), Message{});
  // The kernel takes it into the backlog, and the listener closes it at once.
  EXPECT_FALSE(Connection::open(served.path()));
  // A slot that frees up is used again.
  first.reset();
  bool served_again = false;
  for (int attempt = 0; attempt < 200 && !served_again; ++attempt) {
    auto fourth = Connection::open(served.path());
    served_again = fourth && fourth->ask(Message{}) == Message{};
    if (!served_again) std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(served_again);
}

TEST(ServiceChannel, AReplyToAVanishedClientDoesNotKillTheListener) {
  Served served;
  for (int round = 0; round < 20; ++round) {
    const int fd = raw_connect(served.path(), round % 2 == 0);
    ASSERT_GE(fd, 0);
    const Bytes frame = encode_frame(Message{.payload = Bytes(100, 1)});
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    ::close(fd);
  }
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->ask(Message{.payload = text_bytes("alive")}),
            Message{.payload = text_bytes("alive")});
}

TEST(ServiceChannel, AnAskOnAConnectionTheListenerDroppedIsNoneNotADeath) {
  std::optional<Connection> connection;
  {
    Served served;
    connection = Connection::open(served.path());
    ASSERT_TRUE(connection);
    ASSERT_EQ(connection->ask(Message{}), Message{});
  }
  EXPECT_FALSE(connection->usable());
  EXPECT_EQ(connection->ask(Message{.payload = Bytes(1 << 20, 3)}), std::nullopt);
}

TEST(ServiceChannel, ServesManyConnectionsAtOnce) {
  Served served;
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int client = 0; client < 16; ++client) {
    clients.emplace_back([&, client] {
      auto connection = Connection::open(served.path());
      if (!connection) return;
      for (int i = 0; i < 50; ++i) {
        const Message sent{.payload = text_bytes(std::to_string(client * 1000 + i))};
        if (connection->ask(sent) == sent) answered.fetch_add(1);
      }
    });
  }
  for (auto& thread : clients) thread.join();
  EXPECT_EQ(answered.load(), 16 * 50);
}

TEST(ServiceChannel, WhatIsSentBeforeTheGoAheadIsRefusedWhole) {
  Served served;
  // Queued before the listener has even accepted: the go-ahead never comes.
  const int early = raw_connect(served.path(), false);
  ASSERT_GE(early, 0);
  const Bytes frame = encode_frame(Message{.payload = text_bytes("early")});
  ASSERT_EQ(::send(early, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  // Closed with its octets unread, which may reach us as a reset.
  EXPECT_LE(read_until_closed(early), 0) << "neither a go-ahead nor a reply";
  ::close(early);
  EXPECT_TRUE(served.peers().empty()) << "the handler never saw it";
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->ask(Message{.payload = text_bytes("later")}),
            Message{.payload = text_bytes("later")});
}

// A listener that holds each new connection before its go-ahead until told
// to go on, then serves it with an echo or, when told so, refuses it.
class Held {
 public:
  Held() : path_(dir_ / "helper.sock") {
    auto bound = Listener::bind(path_);
    if (!bound) throw std::runtime_error(bound.error());
    listener_.emplace(std::move(*bound));
    thread_ = std::thread([this] {
      listener_->serve(Listener::ConnectionHandler([this](Peer&) -> Listener::Handler {
        arrived.release();
        // Told within the time, or the connection goes on without it.
        told = go.try_acquire_for(10s);
        if (refuse) return {};
        return [](Peer& peer, Event& event) {
          if (auto* received = std::get_if<Received>(&event)) peer.send(received->message);
        };
      }));
    });
  }
  ~Held() {
    listener_->stop();
    thread_.join();
  }
  const std::filesystem::path& path() const { return path_; }

  std::binary_semaphore arrived{0};
  std::binary_semaphore go{0};
  std::atomic<bool> told{false};
  std::atomic<bool> refuse{false};

 private:
  hosts_testing::TempDir dir_;
  std::filesystem::path path_;
  std::optional<Listener> listener_;
  std::thread thread_;
};

TEST(ServiceChannel, AStartedConnectionWaitsForTheGoAheadOnlyAtItsFirstAsk) {
  for (const bool refuse : {false, true}) {
    Held held;
    held.refuse = refuse;
    auto connection = Connection::start(held.path());
    ASSERT_TRUE(connection);
    // The listener holds the go-ahead, and the connection is ours already.
    held.arrived.acquire();
    EXPECT_TRUE(connection->usable());
    held.go.release();
    const auto reply = connection->ask(Message{.payload = text_bytes("x")});
    EXPECT_TRUE(held.told) << "start waited for the go-ahead";
    if (refuse) {
      EXPECT_EQ(reply, std::nullopt);
      EXPECT_FALSE(connection->ready());
      EXPECT_FALSE(connection->usable());
    } else {
      EXPECT_EQ(reply, Message{.payload = text_bytes("x")});
    }
  }
}

TEST(ServiceChannel, AConnectionThatSendsNothingIsClosedAfterItsIdleTime) {
  Served served(
      ListenerOptions{.max_connections = 4, .stall_timeout = 5s, .max_per_user = 4, .idle_timeout = 100ms});
  // Idle from the start, and idle after a message.
  const int silent = raw_connect(served.path());
  ASSERT_GE(silent, 0);
  EXPECT_EQ(read_until_closed(silent), 0);
  ::close(silent);
  const int once = raw_connect(served.path());
  ASSERT_GE(once, 0);
  const Bytes frame = encode_frame(Message{.payload = text_bytes("x")});
  ASSERT_EQ(::send(once, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  EXPECT_EQ(read_until_closed(once), static_cast<ssize_t>(frame.size())) << "the reply, then the close";
  ::close(once);
}

// Eight slots, a few for each user, and time enough for any frame.
ListenerOptions share_of(std::size_t share) {
  return ListenerOptions{
      .max_connections = 8, .stall_timeout = 5s, .max_per_user = share, .idle_timeout = 5s};
}

// A connection of another user, made by a child process and kept open until
// the child is ended; whether it was served, and whether it still is.
class KeptOpenBy {
 public:
  KeptOpenBy(uid_t user, const std::filesystem::path& socket) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
      auto kept = Connection::open(socket);
      // One octet for each question the parent asks: served or not.
      for (char asked; ::read(to_child[0], &asked, 1) == 1;) {
        const char answer = kept && kept->ask(Message{}) == Message{} ? 'y' : 'n';
        if (::write(from_child[1], &answer, 1) != 1) break;
      }
      ::_exit(0);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    ask_ = to_child[1];
    answer_ = from_child[0];
    served_ = still_served();
  }
  KeptOpenBy(const KeptOpenBy&) = delete;
  KeptOpenBy& operator=(const KeptOpenBy&) = delete;
  ~KeptOpenBy() {
    ::close(ask_);
    ::close(answer_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  bool served() const { return served_; }
  // Asks again on the same connection.
  bool still_served() const {
    char answer = 'n';
    return ::write(ask_, "?", 1) == 1 && ::read(answer_, &answer, 1) == 1 && answer == 'y';
  }

 private:
  pid_t child_ = -1;
  int ask_ = -1;
  int answer_ = -1;
  bool served_ = false;
};

// A connection of another user, made by a child process: whether it was
// served.
bool served_as(uid_t user, const std::filesystem::path& socket) {
  return KeptOpenBy(user, socket).served();
}

TEST(ServiceChannel, OneUserHoldsNoMoreThanItsShareOfTheSlots) {
  Served served(share_of(2));
  auto first = Connection::open(served.path());
  auto second = Connection::open(served.path());
  ASSERT_TRUE(first && second);
  ASSERT_EQ(second->ask(Message{}), Message{});
  // A third of the same user takes the place of the oldest that waits.
  auto third = Connection::open(served.path());
  ASSERT_TRUE(third);
  EXPECT_EQ(third->ask(Message{}), Message{});
  EXPECT_EQ(first->ask(Message{}), std::nullopt) << "the oldest was closed";
  if (::geteuid() != 0) GTEST_SKIP() << "another user's connection needs root to make";
  std::filesystem::permissions(served.path().parent_path(), std::filesystem::perms(0755));
  EXPECT_TRUE(served_as(65534, served.path())) << "another user was kept out";
}

// A connection waits afresh from each reply: the one closed to make room is
// the one left waiting longest, not the one opened first.
TEST(ServiceChannel, TheConnectionClosedToMakeRoomIsTheOneLeftWaitingLongest) {
  Served served(share_of(2));
  auto first = Connection::open(served.path());
  auto second = Connection::open(served.path());
  ASSERT_TRUE(first && second);
  ASSERT_EQ(second->ask(Message{}), Message{});
  ASSERT_EQ(first->ask(Message{}), Message{});
  auto third = Connection::open(served.path());
  ASSERT_TRUE(third);
  EXPECT_EQ(third->ask(Message{}), Message{});
  EXPECT_EQ(second->ask(Message{}), std::nullopt) << "the one left waiting longest was closed";
  EXPECT_EQ(first->ask(Message{}), Message{}) << "the one opened first, but used since, stays";
}

// A connection whose reply is going out waits from then on, and may be
// closed to make room for its user's next one; the reply still arrives
// whole, and the connection is ended after it, even where another process
// holds a copy of the listener's end. Only one such a user at a time: the
// replies a user leaves untaken stand for one connection beyond their share,
// not for as many threads as they care to open.
TEST(ServiceChannel, AConnectionClosedToMakeRoomWhileItsReplyGoesOutGetsTheWholeReplyFirst) {
  Served served(share_of(1));
  // An echo far larger than the connection holds: the listener's thread is
  // left in the middle of sending it until the client reads.
  const Bytes frame = encode_frame(Message{Bytes(4 * 1024 * 1024, 'x')});
  const auto left_unread = [&] {
    const int fd = raw_connect(served.path());
    if (fd < 0) return fd;
    const int on = 1;
    const timeval patience{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    for (std::size_t sent = 0; sent < frame.size();) {
      const ssize_t done = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (done <= 0) break;
      sent += static_cast<std::size_t>(done);
    }
    // Until the reply starts to arrive, or the connection ends.
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    ::poll(&readable, 1, 5000);
    return fd;
  };
  const auto reply_to = [&](int fd) {
    Bytes reply(frame.size());
    std::size_t got = 0;
    for (ssize_t read = 1; read > 0 && got < reply.size(); got += static_cast<std::size_t>(read))
      read = std::max<ssize_t>(::recv(fd, reply.data() + got, reply.size() - got, 0), 0);
    reply.resize(got);
    return reply;
  };
  const int answered = left_unread();
  ASSERT_GE(answered, 0);
  // A process that keeps a copy of every descriptor, the listener's end of
  // the connection among them, as a child the helper started could.
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(holder, 0);

  const int next = left_unread();
  EXPECT_GE(next, 0) << "the user's next connection was kept out";
  EXPECT_FALSE(Connection::open(served.path())) << "a second reply going out was closed too";
  EXPECT_EQ(reply_to(answered), frame) << "the reply, whole";
  std::uint8_t after = 0;
  EXPECT_EQ(::recv(answered, &after, 1, 0), 0) << "the connection ended after its reply";
  if (next >= 0) {
    EXPECT_EQ(reply_to(next), frame) << "the next one's reply, whole";
    ::close(next);
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(answered);
}

// A connection the listener is still looking at, before its go-ahead, waits
// for the listener, not for its client: another that has had its go-ahead
// is closed to make room first.
TEST(ServiceChannel, AConnectionStillBeingLookedAtIsClosedToMakeRoomOnlyAfterThoseThatWait) {
  hosts_testing::TempDir dir;
  auto bound = Listener::bind(dir / "helper.sock", share_of(2));
  ASSERT_TRUE(bound) << bound.error();
  Listener listener = std::move(*bound);
  std::binary_semaphore looked_at(0);
  std::atomic<int> connections{0};
  const Listener::Handler echo = [](Peer& peer, Event& event) {
    if (const auto* received = std::get_if<Received>(&event)) peer.send(received->message);
  };
  std::thread serving([&] {
    listener.serve([&](Peer&) {
      // The first connection is looked at until the test lets it go.
      if (connections.fetch_add(1) == 0) looked_at.acquire();
      return echo;
    });
  });

  auto slow = Connection::start(listener.path());
  ASSERT_TRUE(slow);
  while (connections.load() == 0) std::this_thread::sleep_for(1ms);
  auto waiting = Connection::open(listener.path());
  ASSERT_TRUE(waiting);
  ASSERT_EQ(waiting->ask(Message{}), Message{});
  // At the user's share: one of theirs is closed for the next.
  auto next = Connection::open(listener.path());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->ask(Message{}), Message{});
  looked_at.release();
  EXPECT_TRUE(slow->ready()) << "the connection being looked at was closed";
  EXPECT_EQ(slow->ask(Message{}), Message{});
  EXPECT_EQ(waiting->ask(Message{}), std::nullopt) << "the one that waited was kept";
  listener.stop();
  serving.join();
}

// Sends the start of a frame of nine octets and waits until the listener has
// read it: the connection is then in the middle of a frame.
void start_a_frame(int fd) {
  const Bytes start = {0xFE, 0x00, 0x00, 0x00, 0x09, 0x01, 'a'};
  ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
  for (int unread = 1; ::ioctl(fd, SIOCOUTQ, &unread) == 0 && unread > 0;) std::this_thread::sleep_for(1ms);
}

// Sends the rest of that frame; whether its reply came.
bool finish_the_frame(int fd) {
  const Bytes rest(8, 'b');
  std::uint8_t reply[64];
  return ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(rest.size()) &&
         ::recv(fd, reply, sizeof reply, 0) > 0;
}

// Slots shared with other users' connections, which only root can make.
class OtherUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "other users' connections need root to make";
  }
  // A listener of `slots` connections in all, `share` for each user, whose
  // socket other users can reach.
  Served& serve(std::size_t slots, std::size_t share) {
    served_.emplace(ListenerOptions{
        .max_connections = slots, .stall_timeout = 5s, .max_per_user = share, .idle_timeout = 5s});
    std::filesystem::permissions(served_->path().parent_path(), std::filesystem::perms(0755));
    return *served_;
  }

 private:
  std::optional<Served> served_;
};

TEST_F(OtherUsers, WithEverySlotTakenAUserHoldingFewerClosesTheOldestOfTheUserHoldingMost) {
  Served& served = serve(3, 2);
  auto oldest = Connection::open(served.path());
  ASSERT_TRUE(oldest);
  ASSERT_EQ(oldest->ask(Message{}), Message{});
  // In the middle of a frame: never closed to make room.
  const int busy = raw_connect(served.path());
  ASSERT_GE(busy, 0);
  start_a_frame(busy);
  // One slot left: another user's connection takes it and keeps it open.
  const KeptOpenBy other(65534, served.path());
  ASSERT_TRUE(other.served()) << "the other user's connection was not served";
  // Every slot is taken: a third user, who holds none, is still served, by
  // closing the oldest waiting connection of the user who holds the most.
  bool third_served = false;
  for (int attempt = 0; attempt < 100 && !third_served; ++attempt) {
    third_served = served_as(65533, served.path());
    if (!third_served) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(third_served);
  EXPECT_EQ(oldest->ask(Message{}), std::nullopt) << "the oldest waiting connection of the user holding most";
  // The busy one is still open: its frame goes on.
  EXPECT_TRUE(finish_the_frame(busy)) << "the reply to its frame";
  ::close(busy);
}

// With every slot taken and nobody holding more than them, a user below
// their share is served in the place of their own longest waiting connection.
TEST_F(OtherUsers, AUserWhomNobodyHoldsMoreThanTakesTheirOwnOldestsPlaceWhenTheSlotsAreFull) {
  Served& served = serve(3, 2);
  auto oldest = Connection::open(served.path());
  ASSERT_TRUE(oldest);
  ASSERT_EQ(oldest->ask(Message{}), Message{});
  const KeptOpenBy other(65534, served.path());
  const KeptOpenBy third(65533, served.path());
  ASSERT_TRUE(other.served() && third.served());

  auto next = Connection::open(served.path());
  ASSERT_TRUE(next) << "a user holding as many as anyone was kept out";
  EXPECT_EQ(next->ask(Message{}), Message{});
  EXPECT_EQ(oldest->ask(Message{}), std::nullopt) << "their own longest waiting connection was closed";
  EXPECT_TRUE(other.still_served());
  EXPECT_TRUE(third.still_served());
}

// With the slots over their number (a user who held none was admitted
// beyond them while every connection was in a frame), a user at their share
// is served in the place of their own longest waiting connection.
TEST_F(OtherUsers, AUserAtTheirShareTakesTheirOwnOldestsPlaceWhileTheSlotsAreOverfull) {
  Served& served = serve(2, 2);
  const int oldest = raw_connect(served.path());
  const int busy = raw_connect(served.path());
  ASSERT_GE(oldest, 0);
  ASSERT_GE(busy, 0);
  start_a_frame(oldest);
  start_a_frame(busy);
  const KeptOpenBy beyond(65533, served.path());
  ASSERT_TRUE(beyond.served()) << "a user who held none was kept out";
  // The oldest ends its frame and waits: the only connection that can make room.
  ASSERT_TRUE(finish_the_frame(oldest));

  std::optional<Connection> next;
  for (int attempt = 0; attempt < 100 && !next; ++attempt) {
    next = Connection::open(served.path());
    if (!next) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(next) << "a user at their share was kept out";
  EXPECT_EQ(next->ask(Message{}), Message{});
  EXPECT_EQ(read_until_closed(oldest), 0) << "their own longest waiting connection was closed";
  EXPECT_TRUE(finish_the_frame(busy)) << "the one in a frame goes on";
  EXPECT_TRUE(beyond.still_served());
  ::close(oldest);
  ::close(busy);
}

TEST(ServiceChannel, ABodyTheHandlerDoesNotWantIsSkipped) {
  Served served;
  auto connection = Connection::open(served.path());
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->ask(Message{.payload = Bytes(Served::skipped_length, 7)}),
            Message{.payload = text_bytes("skipped")});
  // The connection stays in step for the next message.
  EXPECT_EQ(connection->ask(Message{.payload = text_bytes("next")}), Message{.payload = text_bytes("next")});
}

TEST(ServiceListener, ReplacesOnlyAStaleSocket) {
  hosts_testing::TempDir dir;
  const auto path = dir / "helper.sock";
  {
    auto first = Listener::bind(path);
    ASSERT_TRUE(first) << first.error();
    auto second = Listener::bind(path);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("another listener"), std::string::npos) << second.error();
  }
  // A socket file whose listener is gone (left by a crash).
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  auto again = Listener::bind(path);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0666));
  again = std::unexpected(std::string("released"));
  hosts_testing::write_file(dir / "plain", "not a socket");
  auto refused = Listener::bind(dir / "plain");
  ASSERT_FALSE(refused);
  EXPECT_EQ(hosts_testing::read_file(dir / "plain"), "not a socket");
}

TEST(ServiceSocketPath, IsTheNameInRun) {
  EXPECT_EQ(socket_path("com.example.Tarnwick.helper"), "/run/com.example.Tarnwick.helper.sock");
  EXPECT_DEATH(socket_path(std::string_view("a\0b", 3)), "no interior null in a key of ours");
  EXPECT_DEATH(socket_path("../etc/x"), "one file in /run");
}

}  // namespace
}  // namespace service_channel
