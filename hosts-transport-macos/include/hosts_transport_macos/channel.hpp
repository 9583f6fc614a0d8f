#pragma once
// The helper's channel. A message is a dictionary with one value, the
// protocol's bytes under "payload"; each message gets one reply on the
// connection it came on. This end knows nothing of the protocol itself.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "code_signing/audit_token.hpp"
#include "service_channel/connection.hpp"
#include "service_channel/listener.hpp"

namespace hosts_transport_macos::channel {

using Bytes = std::vector<std::uint8_t>;

// The one key a message of ours holds.
inline constexpr std::string_view payload_key = "payload";

// The key as a NUL-terminated text for the channel's calls. A key with an
// interior NUL stops the program (ours are constants).
std::string key(std::string_view name);

class PeerConnection;

// A message: the data value under "payload", when there is one. A received
// message also knows the connection it came on.
struct Dictionary {
  std::optional<Bytes> payload;
  const PeerConnection* remote = nullptr;
};

// What stands for a failed or ended connection where a message was expected.
struct Error {};

// Anything the channel hands over: a reply, or an event on a connection.
using Object = std::variant<Dictionary, Error>;

// True when the object is absent or is an error.
bool is_error(const Object* object);

// A copy of the data under "payload"; none when the dictionary holds none.
std::optional<Bytes> payload_of(const Dictionary& dictionary);

// Owns one connection to the helper's socket and sends requests over it. It
// connects on the first ask and again after any failure, so an ask after the
// helper restarted reaches the new helper. Asks are made from one thread at a
// time.
class Caller {
 public:
  explicit Caller(std::filesystem::path socket) : socket_(std::move(socket)) {}

  // Sends the request bytes and waits for the reply, with no time-out of its
  // own. None at once when nothing listens, the connection fails or closes,
  // the reply is not a message, or it holds no payload; an empty payload is
  // returned as empty bytes.
  std::optional<Bytes> ask(std::span<const std::uint8_t> request);

  // Connects now, without waiting for the helper, so that it looks at the
  // caller while the caller gets its request ready; the next ask uses the
  // connection, or a new one when the helper closed it unused.
  void open_ahead();

 private:
  std::filesystem::path socket_;
  std::optional<service_channel::Connection> connection_;
};

// A Caller made for a service name: the form the programs hold.
class NamedCaller {
 public:
  // The connection to the service with this name, at /run/<name>.sock.
  static NamedCaller connect(std::string_view service_name);
  // The same at a socket path of the caller's choosing (tests).
  static NamedCaller at(std::filesystem::path socket);

  std::optional<Bytes> ask(std::span<const std::uint8_t> request) { return caller_.ask(request); }
  void open_ahead() { caller_.open_ahead(); }

 private:
  explicit NamedCaller(std::filesystem::path socket) : caller_(std::move(socket)) {}
  Caller caller_;
};

// Asked once a message's header is in, before its body is read, with the
// audit token of what has arrived so far: whether the body is wanted.
using Screen = std::function<bool(const std::optional<code_signing::AuditToken>& token)>;

// The remote end of one connection, as the helper sees it while it handles a
// message from it.
class PeerConnection {
 public:
  explicit PeerConnection(service_channel::Peer& peer) : peer_(peer) {}
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  // The audit token of the message in hand: none when the kernel's
  // credentials for it are not those of the connection's process.
  const std::optional<code_signing::AuditToken>& audit_token() const { return token_; }
  // The process that opened the connection, as it was pinned, whatever has
  // arrived from it.
  code_signing::AuditToken process() const { return pinned(peer_); }
  static code_signing::AuditToken pinned(const service_channel::Peer& peer);
  // True when the process has closed its end of the connection.
  bool hung_up() const { return peer_.hung_up(); }
  // True when it closed its end without sending anything.
  bool left_unheard() const { return peer_.left_unheard(); }
  // True when the screen did not want the body of the message in hand, which
  // then arrives without a payload.
  bool screened_out() const { return screened_out_; }

  // Screens every message of this connection from now on; without a screen
  // every body is read.
  void set_screen(Screen screen) { screen_ = std::move(screen); }

  // Used by the listener as each message arrives.
  void set_audit_token(std::optional<code_signing::AuditToken> token) { token_ = token; }
  void set_screened_out(bool screened_out) { screened_out_ = screened_out; }
  const Screen& screen() const { return screen_; }
  service_channel::Peer& peer() const { return peer_; }

 private:
  service_channel::Peer& peer_;
  std::optional<code_signing::AuditToken> token_;
  bool screened_out_ = false;
  Screen screen_;
};

// The connection a received message came on; absent for one made here.
const PeerConnection* remote_connection(const Dictionary& message);

// A reply for a received message, to be sent on its remote connection; none
// for a message that did not come from a connection.
std::optional<Dictionary> create_reply(const Dictionary& message);

// Sends a message on a peer connection; false when it could not be sent.
bool send_message(const PeerConnection& connection, const Dictionary& message);

// Listens on the helper's channel. Each new connection gets an event handler
// from `on_peer`; its events arrive one at a time, different connections in
// parallel. An empty handler refuses the connection before anything it sent
// is read.
class NamedListener {
 public:
  using EventHandler = std::function<void(const Object* event)>;
  using PeerHandler = std::function<EventHandler(PeerConnection& peer)>;

  // Listens for the service with this name, at /run/<name>.sock.
  static std::expected<NamedListener, std::string> listen(std::string_view service_name, PeerHandler on_peer);
  // The same at a socket path of the caller's choosing (tests).
  static std::expected<NamedListener, std::string> listen_at(const std::filesystem::path& socket,
                                                             PeerHandler on_peer,
                                                             service_channel::ListenerOptions options = {});

  NamedListener(NamedListener&&) noexcept;
  NamedListener& operator=(NamedListener&&) noexcept;
  ~NamedListener();

  // Hands this thread to the listener for good.
  [[noreturn]] void run_forever();
  // Serves until `stop` (tests).
  void run_until_stopped();
  void stop();

 private:
  NamedListener(service_channel::Listener listener, PeerHandler on_peer);
  std::unique_ptr<service_channel::Listener> listener_;
  PeerHandler on_peer_;
};

}  // namespace hosts_transport_macos::channel
