#include "hosts_transport_macos/channel.hpp"

#include <cstdlib>

#include "hosts_base/stop.hpp"
#include "service_channel/socket.hpp"

namespace hosts_transport_macos::channel {

std::string key(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) hosts_base::stop("no interior null in a key of ours");
  return std::string(name);
}

bool is_error(const Object* object) {
  return object == nullptr || std::holds_alternative<Error>(*object);
}

std::optional<Bytes> payload_of(const Dictionary& dictionary) {
  return dictionary.payload;
}

void Caller::open_ahead() {
  if (!connection_ || !connection_->usable()) connection_ = service_channel::Connection::start(socket_);
}

std::optional<Bytes> Caller::ask(std::span<const std::uint8_t> request) {
  // A connection the helper has dropped since the last ask (it restarted, or
  // it ended the connection) is replaced before sending, not after a failure;
  // so is one opened ahead that the helper closed before its go-ahead, on
  // which nothing was sent.
  if (!connection_ || !connection_->usable() || !connection_->ready()) {
    connection_ = service_channel::Connection::open(socket_);
    if (!connection_) return std::nullopt;
  }
  // The request goes out from where it lies: a megabyte is not copied into
  // a message first.
  auto reply = connection_->ask_with(request);
  if (!reply) {
    connection_.reset();
    return std::nullopt;
  }
  return std::move(reply->payload);
}

NamedCaller NamedCaller::connect(std::string_view service_name) {
  return NamedCaller(service_channel::socket_path(key(service_name)));
}

NamedCaller NamedCaller::at(std::filesystem::path socket) {
  return NamedCaller(std::move(socket));
}

const PeerConnection* remote_connection(const Dictionary& message) {
  return message.remote;
}

std::optional<Dictionary> create_reply(const Dictionary& message) {
  if (message.remote == nullptr) return std::nullopt;
  return Dictionary{.payload = std::nullopt, .remote = message.remote};
}

bool send_message(const PeerConnection& connection, const Dictionary& message) {
  return connection.peer().send(service_channel::Message{.payload = message.payload});
}

namespace {

std::optional<code_signing::AuditToken> token_for(const service_channel::Peer& peer, bool from_peer) {
  if (!from_peer) return std::nullopt;
  return PeerConnection::pinned(peer);
}

}  // namespace

code_signing::AuditToken PeerConnection::pinned(const service_channel::Peer& peer) {
  const auto& seen = peer.credentials();
  return code_signing::AuditToken{
      .pid = seen.pid, .uid = seen.uid, .gid = seen.gid, .pidfd = peer.pidfd(), .image = peer.image()};
}

NamedListener::NamedListener(service_channel::Listener listener, PeerHandler on_peer)
    : listener_(std::make_unique<service_channel::Listener>(std::move(listener))),
      on_peer_(std::move(on_peer)) {}
NamedListener::NamedListener(NamedListener&&) noexcept = default;
NamedListener& NamedListener::operator=(NamedListener&&) noexcept = default;
NamedListener::~NamedListener() = default;

std::expected<NamedListener, std::string> NamedListener::listen(std::string_view service_name,
                                                                PeerHandler on_peer) {
  return listen_at(service_channel::socket_path(key(service_name)), std::move(on_peer));
}

std::expected<NamedListener, std::string> NamedListener::listen_at(const std::filesystem::path& socket,
                                                                   PeerHandler on_peer,
                                                                   service_channel::ListenerOptions options) {
  auto listener = service_channel::Listener::bind(socket, options);
  if (!listener) return std::unexpected(listener.error());
  return NamedListener(std::move(*listener), std::move(on_peer));
}

void NamedListener::run_until_stopped() {
  listener_->serve([this](service_channel::Peer& peer) -> service_channel::Listener::Handler {
    // The connection's own view and its handler live as long as it is served.
    auto connection = std::make_shared<PeerConnection>(peer);
    auto handler = std::make_shared<EventHandler>(on_peer_(*connection));
    // Refused as it came: closed before the go-ahead.
    if (!*handler) return {};
    return [connection, handler](service_channel::Peer& from, service_channel::Event& event) {
      if (!*handler) return;
      if (auto* arriving = std::get_if<service_channel::Arriving>(&event)) {
        if (connection->screen())
          arriving->wanted = connection->screen()(token_for(from, arriving->from_peer));
      } else if (auto* received = std::get_if<service_channel::Received>(&event)) {
        connection->set_audit_token(token_for(from, received->from_peer));
        connection->set_screened_out(received->skipped);
        const Object message =
            Dictionary{.payload = std::move(received->message.payload), .remote = connection.get()};
        (*handler)(&message);
        connection->set_audit_token(std::nullopt);
        connection->set_screened_out(false);
      } else {
        const Object ended = Error{};
        (*handler)(&ended);
      }
    };
  });
}

void NamedListener::run_forever() {
  run_until_stopped();
  // Serving ends only when asked to, which nothing in the helper does.
  hosts_base::stop("the listener stopped");
}

void NamedListener::stop() {
  listener_->stop();
}

}  // namespace hosts_transport_macos::channel
