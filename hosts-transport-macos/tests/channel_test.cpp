/*
 * Runs real callers against a real listener on a temporary socket, mostly within one process.
 * `Helper` serves on its own thread, notes each message before it answers, and answers as the
 * payload asks; a test then looks at the reply and at what the helper noted. Because the note
 * comes before the reply, a test that has its answer can count on finding the message in `seen`.
 * Other tests replace the helper with a bare socket, a plain file or nothing at all, or ask from a
 * forked child.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "hosts_testing/testing.hpp"
#include "hosts_transport_macos/caller.hpp"
#include "hosts_transport_macos/channel.hpp"
#include "hosts_transport_macos/daemon.hpp"

namespace hosts_transport_macos::channel {
namespace {

using namespace std::chrono_literals;

Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// What the listener saw of one message.
struct Seen {
  // Kept optional so that a message without a payload differs from one with an empty payload.
  std::optional<Bytes> payload;
  std::optional<code_signing::AuditToken> token;
};

// A listener on a temporary socket, run on a thread of its own. Its handler
// replies as the payload asks: "echo:..." with the rest, "none" with a reply
// that holds no payload, "empty" with an empty payload, "silent" not at all.
// Its first `refused` connections are closed without the go-ahead.
class Helper {
 public:
  explicit Helper(std::filesystem::path socket, int refused = 0) : socket_(std::move(socket)) {
    // The handlers hold `this`, so the object has to stay where it was built until its thread has
    // ended.
    auto listening =
        NamedListener::listen_at(socket_, [this, refused](PeerConnection&) -> NamedListener::EventHandler {
          // `fetch_add` gives the count before this connection: with `refused` at 1 the first sees
          // 0 and is turned away, the second sees 1 and is served. Refused connections are counted
          // too.
          if (connections_.fetch_add(1) < refused) return {};
          return [this](const Object* event) { handle(event); };
        });
    if (!listening) throw std::runtime_error(listening.error());
    listener_.emplace(std::move(*listening));
    // Started last, once the listener is in place for the thread to use.
    thread_ = std::thread([this] { listener_->run_until_stopped(); });
  }
  ~Helper() {
    // Stopping comes first, or the join would wait on a thread that is still serving; the join
    // then keeps the members alive until no handler can touch them.
    listener_->stop();
    thread_.join();
  }

  std::vector<Seen> seen() {
    // Handlers add to the list from the serving side, so the copy is made under the lock.
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int errors() const { return errors_.load(); }
  int connections() const { return connections_.load(); }

 private:
  void handle(const Object* event) {
    if (is_error(event)) {
      errors_.fetch_add(1);
      return;
    }
    const Dictionary& message = std::get<Dictionary>(*event);
    const auto payload = payload_of(message);
    {
      std::lock_guard lock(mutex_);
      // The token has to be read here: the listener clears it as soon as the handler returns.
      seen_.push_back({payload, caller::audit_token_of(remote_connection(message))});
    }
    // An absent payload is treated like an empty one and gets a reply that holds no payload.
    const std::string text = payload ? std::string(payload->begin(), payload->end()) : "";
    if (text == "silent") return;
    auto reply = create_reply(message);
    if (!reply) return;
    // A new reply has no payload, so "none" needs no branch of its own, while "empty" must set
    // one.
    if (text == "empty") reply->payload = Bytes{};
    if (text.starts_with("echo:")) reply->payload = bytes(text.substr(5));
    send_message(*remote_connection(message), *reply);
  }

  std::filesystem::path socket_;
  std::optional<NamedListener> listener_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  std::atomic<int> errors_{0};
  std::atomic<int> connections_{0};
};

TEST(ChannelKey, IsTheNameAsACString) {
  EXPECT_STREQ(key("payload").c_str(), "payload");
  // The length is given because the view would otherwise end at the NUL and the name would look
  // fine.
  EXPECT_DEATH(key(std::string_view("pay\0load", 8)), "no interior null in a key of ours");
  EXPECT_DEATH(NamedCaller::connect(std::string_view("a\0b", 3)), "no interior null in a key of ours");
}

TEST(ChannelObjects, AnAbsentObjectOrAnErrorIsAnError) {
  const Object error = Error{};
  const Object message = Dictionary{};
  EXPECT_TRUE(is_error(nullptr));
  EXPECT_TRUE(is_error(&error));
  EXPECT_FALSE(is_error(&message));
}

TEST(ChannelObjects, PayloadOfCopiesTheValueOrSaysThereIsNone) {
  EXPECT_EQ(payload_of(Dictionary{}), std::nullopt);
  EXPECT_EQ(payload_of(Dictionary{.payload = Bytes{}}), Bytes{});
  EXPECT_EQ(payload_of(Dictionary{.payload = bytes("x")}), bytes("x"));
  // This message has no remote connection, so there is nowhere to send a reply.
  EXPECT_FALSE(create_reply(Dictionary{.payload = bytes("made here")}))
      << "only a received message has a reply";
}

TEST(DaemonPlist, IsTheHelperLabelWithItsExtension) {
  EXPECT_EQ(daemon_plist(), "com.example.Tarnwick.helper.plist");
}

TEST(ChannelCaller, GetsTheReplyAsTheHelperMadeIt) {
  hosts_testing::TempDir dir;
  Helper helper(dir / "helper.sock");
  auto caller = NamedCaller::at(dir / "helper.sock");
  EXPECT_EQ(caller.ask(bytes("echo:abc")), bytes("abc"));
  // The caller sees the same result as for a failure, but a reply did arrive, so the connection is
  // kept.
  EXPECT_EQ(caller.ask(bytes("none")), std::nullopt) << "a reply without a payload";
  EXPECT_EQ(caller.ask(bytes("empty")), Bytes{}) << "the answer to a refused caller";
  // This ask fails and drops the connection, which is why the next one has to connect again.
  EXPECT_EQ(caller.ask(bytes("silent")), std::nullopt) << "no reply is coming";
  EXPECT_EQ(caller.ask(bytes("echo:after")), bytes("after")) << "the next ask connects again";
  const auto seen = helper.seen();
  // One note for each ask, the silent one included, shows that no request was lost or sent twice.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].payload, bytes("echo:abc"));
}

TEST(ChannelCaller, ARequestTooLargeForOneFrameIsNoneAndTheNextAskIsServed) {
  hosts_testing::TempDir dir;
  Helper helper(dir / "helper.sock");
  auto caller = NamedCaller::at(dir / "helper.sock");
  // The prefix puts this five bytes over 16 MiB.
  std::string large = "echo:" + std::string(16 * 1024 * 1024, 'x');
  EXPECT_EQ(caller.ask(bytes(large)), std::nullopt);
  // Cut to exactly 16 MiB, prefix included, so the expected echo is five bytes shorter than that.
  large.resize(16 * 1024 * 1024);
  EXPECT_EQ(caller.ask(bytes(large)), bytes(large.substr(5))) << "exactly 16 MiB is one frame";
  // The oversized request never reached the handler.
  EXPECT_EQ(helper.seen().size(), 1u);
}

TEST(ChannelCaller, NoHelperIsNoneAtOnce) {
  hosts_testing::TempDir dir;
  auto caller = NamedCaller::at(dir / "nobody.sock");
  EXPECT_EQ(caller.ask(bytes("echo:x")), std::nullopt);
  // A path that names something other than a listening socket.
  hosts_testing::write_file(dir / "file.sock", "x");
  EXPECT_EQ(NamedCaller::at(dir / "file.sock").ask(bytes("echo:x")), std::nullopt);
}

TEST(ChannelCaller, AnAskAfterTheHelperRestartedReachesTheNewHelper) {
  hosts_testing::TempDir dir;
  // Made before any helper exists, which works because connecting waits for the first ask.
  auto caller = NamedCaller::at(dir / "helper.sock");
  {
    Helper first(dir / "helper.sock");
    ASSERT_EQ(caller.ask(bytes("echo:first")), bytes("first"));
  }
  // The old connection is gone and nothing listens at the path, so opening a new one fails.
  EXPECT_EQ(caller.ask(bytes("echo:between")), std::nullopt);
  Helper second(dir / "helper.sock");
  EXPECT_EQ(caller.ask(bytes("echo:second")), bytes("second"));
  // The request made between the two helpers is not delivered late to the second.
  EXPECT_EQ(second.seen().size(), 1u);
}

TEST(ChannelCaller, AnAskUsesTheConnectionOpenedAheadOrANewOneWhenTheHelperClosedItUnused) {
  hosts_testing::TempDir dir;
  // With 0 refused, the ask uses the connection opened ahead, one in all. With 1, that connection
  // is closed before its go-ahead, so the ask opens another and the helper counts two.
  for (const int refused : {0, 1}) {
    Helper helper(dir / "helper.sock", refused);
    auto caller = NamedCaller::at(dir / "helper.sock");
    caller.open_ahead();
    EXPECT_EQ(caller.ask(bytes("echo:ahead")), bytes("ahead")) << refused;
    EXPECT_EQ(helper.connections(), 1 + refused) << refused;
  }
  auto nobody = NamedCaller::at(dir / "nobody.sock");
  // Opening ahead reports nothing; the failure shows in the ask that follows.
  nobody.open_ahead();
  EXPECT_EQ(nobody.ask(bytes("echo:x")), std::nullopt);
}

TEST(ChannelCaller, AMalformedReplyIsNone) {
  hosts_testing::TempDir dir;
  const auto path = dir / "liar.sock";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts out zeroed and the last byte is left alone, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening begins before the thread starts, so the caller's connection can wait in the queue
  // until it is accepted.
  ASSERT_EQ(::listen(listening, 4), 0);
  // Answers every request with text, then with two replies for one request.
  std::thread liar([listening] {
    const std::string answers[] = {"not a frame\n", std::string("\xFE\0\0\0\0\0\xFE\0\0\0\0\0", 12)};
    for (const std::string& answer : answers) {
      const int fd = ::accept(listening, nullptr, nullptr);
      // The go-ahead is sent as a real helper would send it, so that the reply is what fails and
      // not the opening.
      const std::uint8_t go = service_channel::go_ahead;
      [[maybe_unused]] auto said = ::send(fd, &go, 1, MSG_NOSIGNAL);
      std::uint8_t request[64];
      [[maybe_unused]] auto got = ::recv(fd, request, sizeof request, 0);
      [[maybe_unused]] auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(fd);
    }
  });
  auto caller = NamedCaller::at(path);
  EXPECT_EQ(caller.ask(bytes("x")), std::nullopt);
  // The first failure dropped the connection, so this ask makes a new one and meets the second
  // answer.
  EXPECT_EQ(caller.ask(bytes("x")), std::nullopt);
  liar.join();
  ::close(listening);
}

TEST(ChannelListener, VouchesOnlyForTheProcessThatOpenedTheConnection) {
  hosts_testing::TempDir dir;
  Helper helper(dir / "helper.sock");
  auto caller = NamedCaller::at(dir / "helper.sock");
  ASSERT_EQ(caller.ask(bytes("echo:parent")), bytes("parent"));
  // The child gets a copy of the caller that shares the open socket, while the helper's thread
  // goes on running in the parent.
  const pid_t child = ::fork();
  // The child leaves through `_exit`, so it never runs the destructor that would join a thread it
  // does not have.
  if (child == 0) {
    // Writes on the connection inherited from its parent.
    const auto reply = caller.ask(bytes("echo:child"));
    ::_exit(reply == bytes("child") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit status 0 means that the child got its echo: its message is served, though nobody vouches
  // for it.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto seen = helper.seen();
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_TRUE(seen[0].token);
  // Caller and helper share this process, so the token must carry the test's own ids.
  EXPECT_EQ(seen[0].token->pid, ::getpid());
  EXPECT_EQ(seen[0].token->uid, ::getuid());
  EXPECT_EQ(seen[0].token->gid, ::getgid());
  EXPECT_GE(seen[0].token->pidfd, 0);
  EXPECT_EQ(seen[1].payload, bytes("echo:child"));
  EXPECT_FALSE(seen[1].token) << "the child's message must not carry its parent's token";
}

TEST(ChannelListener, AnEndedConnectionArrivesAsAnErrorEvent) {
  hosts_testing::TempDir dir;
  Helper helper(dir / "helper.sock");
  {
    // Leaving this scope destroys the caller and closes its connection.
    auto caller = NamedCaller::at(dir / "helper.sock");
    ASSERT_EQ(caller.ask(bytes("echo:x")), bytes("x"));
  }
  // The event arrives on the listener's side at its own pace, so the test polls for up to about
  // two seconds, 400 times 5 ms.
  for (int attempt = 0; attempt < 400 && helper.errors() == 0; ++attempt) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(helper.errors(), 1);
}

TEST(ChannelCaller, AuditTokenOfNoConnectionIsNone) {
  EXPECT_EQ(caller::audit_token_of(nullptr), std::nullopt);
}

}  // namespace
}  // namespace hosts_transport_macos::channel
