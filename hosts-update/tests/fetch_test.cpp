// The HTTPS fetcher against a real TLS server on 127.0.0.1 whose authority is
// made here and handed to the fetcher, with the feed's host routed to it.

#include <gtest/gtest.h>

#include "hosts_testing/testing.hpp"
#include "hosts_update/check.hpp"
#include "hosts_update/fetch.hpp"
#include "hosts_update/testing/tls_server.hpp"

namespace {

using namespace hosts_update;
using namespace std::chrono_literals;
using hosts_testing::read_file;
using hosts_testing::TempDir;
using hosts_update_testing::Reply;

const std::string host(check::feed_host);
const std::string manifest_text =
    "version = \"9.0.0\"\narchive = \"https://updates.tarnwick.example/a.zip\"\n";

std::string address(std::string_view path) {
  // The path must bring its own leading slash, since none is added.
  return "https://" + host + std::string(path);
}

// Picks the reply by path alone, which lets one server play every part the tests need. Paths not
// listed get a 500, so a mistyped path shows up as a refusal.
Reply served(const std::string& path) {
  Reply reply;
  if (path == check::feed_path) {
    reply.body = manifest_text;
  } else if (path == "/missing") {
    reply.status = 404;
    reply.body = "no";
  } else if (path == "/missing-quietly") {
    reply.status = 404;
  } else if (path == "/busy") {
    reply.status = 503;
  } else if (path == "/slow") {
    reply.body = "late";
    // Far longer than the 1500 ms the time-out tests allow, so a loaded machine does not change
    // their outcome.
    reply.delay = 4s;
  } else if (path == "/stalls") {
    reply.generated = 3000;
    // Part of the body goes out before the pause, so the time-out strikes in the middle of a
    // transfer and not while waiting for a first byte.
    reply.stall_after = 1000;
    reply.delay = 4s;
  } else if (path == "/to-feed") {
    reply.status = 302;
    reply.headers = {{"Location", std::string(check::feed_path)}};
  } else if (path == "/to-http") {
    reply.status = 302;
    reply.headers = {{"Location", "http://" + host + std::string(check::feed_path)}};
  } else if (path == "/round") {
    reply.status = 302;
    // Points to itself, so only the fetcher's own limit on redirects ends the chain.
    reply.headers = {{"Location", "/round"}};
  } else if (path.starts_with("/bytes/")) {
    // Skips the 7 characters of "/bytes/": "/bytes/1000" asks for 1000 generated bytes.
    reply.generated = std::stoull(path.substr(7));
    if (reply.generated == 0) reply.body.clear();
  } else if (path == "/moved-for-good") {
    // A redirect status with no Location gives the fetcher nowhere to go, so the status itself is
    // what it reports.
    reply.status = 301;
  } else {
    reply.status = 500;
  }
  return reply;
}

class UpdateFetching : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fetch::prepare(); }

  // The members are initialised in the order they are declared, so the folder and the authority
  // exist before the server that uses the authority. The PEM file is written last, yet before any
  // Wire is built from options().
  UpdateFetching() : authority_(hosts_update_testing::make_authority({host})), server_(authority_, served) {
    hosts_testing::write_file(dir_ / "authority.pem", authority_.authority_pem);
  }

  fetch::Options options(std::uint16_t port) const {
    fetch::Options options;
    options.authorities = dir_ / "authority.pem";
    // Port 80 leads to the same server, so a plain http request, if one were sent, would show up
    // in its connection count instead of getting lost elsewhere.
    options.routes = {{host, 443, "127.0.0.1", port}, {host, 80, "127.0.0.1", port}};
    // Small limits let a test step just over them with little data.
    options.text_limit = 1000;
    options.file_limit = 4096;
    return options;
  }
  fetch::Wire wire() const { return fetch::Wire(options(server_.port())); }

  TempDir dir_;
  hosts_update_testing::Authority authority_;
  hosts_update_testing::TlsServer server_;
};

// The body expected for a "/bytes/" path, built from the same byte function the test server's
// module provides, so that lost or reordered bytes show up and not only a wrong length.
std::string generated(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = hosts_update_testing::generated_byte(i);
  return bytes;
}

TEST_F(UpdateFetching, GetsTheFeedAndReadsItsManifest) {
  auto wire = this->wire();
  EXPECT_EQ(wire.text(check::feed_address(), 5s), manifest_text);
  auto manifest = check::ask(wire);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->version, "9.0.0");
}

TEST_F(UpdateFetching, MapsStatusesToReasons) {
  auto wire = this->wire();
  using R = state::Reason;
  EXPECT_EQ(wire.text(address("/missing"), 5s), std::unexpected(R(state::NotThere{})));
  EXPECT_EQ(wire.text(address("/missing-quietly"), 5s), std::unexpected(R(state::NotThere{})));
  EXPECT_EQ(wire.text(address("/busy"), 5s), std::unexpected(R(state::ServerRefused{503})));
  EXPECT_EQ(wire.text(address("/moved-for-good"), 5s), std::unexpected(R(state::ServerRefused{301})));
  EXPECT_EQ(wire.file(address("/missing"), dir_ / "got", 5s), std::unexpected(R(state::NotThere{})));
  EXPECT_EQ(wire.file(address("/busy"), dir_ / "got", 5s), std::unexpected(R(state::ServerRefused{503})));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "got")) << "no file is made for a refusal";
}

TEST_F(UpdateFetching, TheWholeRequestHasOneTimeOut) {
  auto wire = this->wire();
  using R = state::Reason;
  // The limit covers waiting for the first byte as well as reading the rest. Text that arrived in
  // part is given up with the same reason as text that never came.
  EXPECT_EQ(wire.text(address("/slow"), 1500ms), std::unexpected(R(state::TookTooLong{})));
  EXPECT_EQ(wire.text(address("/stalls"), 1500ms), std::unexpected(R(state::TookTooLong{})));
  // Once bytes are on disk, a failure of any kind deletes them.
  EXPECT_EQ(wire.file(address("/stalls"), dir_ / "got", 1500ms), std::unexpected(R(state::NoNetwork{})));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "got"));
  // Here the time runs out before any byte reaches the disk, so the reason stays TookTooLong,
  // unlike for the stalled file above.
  EXPECT_EQ(wire.file(address("/slow"), dir_ / "got", 1500ms), std::unexpected(R(state::TookTooLong{})));
}

TEST_F(UpdateFetching, NothingListeningIsNoNetwork) {
  fetch::Wire wire(options(hosts_update_testing::unused_port()));
  EXPECT_EQ(wire.text(check::feed_address(), 5s), std::unexpected(state::Reason(state::NoNetwork{})));
  EXPECT_EQ(wire.file(check::feed_address(), dir_ / "got", 5s),
            std::unexpected(state::Reason(state::NoNetwork{})));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "got"));
}

TEST_F(UpdateFetching, AServerTheSystemDoesNotTrustIsRefused) {
  auto options = this->options(server_.port());
  // Without this file the fetcher falls back on the system's authorities, which do not know the
  // one made for the test.
  options.authorities.reset();
  fetch::Wire wire(options);
  EXPECT_EQ(wire.text(check::feed_address(), 5s), std::unexpected(state::Reason(state::NoNetwork{})));
  EXPECT_GE(server_.connections(), 1) << "the refusal came from the handshake, not from a missing server";
  // The certificate is checked in the handshake, before any request is sent, so the server never
  // learns which path was wanted.
  EXPECT_EQ(server_.requests(), 0);
}

TEST_F(UpdateFetching, TheCertificateMustNameTheHost) {
  // The same trusted server reached under a name its certificate lacks.
  auto options = this->options(server_.port());
  // The authority is still accepted and the route still leads to the server, which leaves the name
  // as the one thing that can fail.
  options.routes = {{"other.tarnwick.example", 443, "127.0.0.1", server_.port()}};
  fetch::Wire wire(options);
  EXPECT_EQ(wire.text("https://other.tarnwick.example/updates/zibbet/latest.toml", 5s),
            std::unexpected(state::Reason(state::NoNetwork{})));
  EXPECT_EQ(server_.requests(), 0);
}

TEST_F(UpdateFetching, OnlyHttpsIsSpokenAlsoAfterARedirect) {
  auto wire = this->wire();
  using R = state::Reason;
  EXPECT_EQ(wire.text("http://" + host + std::string(check::feed_path), 5s),
            std::unexpected(R(state::NoNetwork{})));
  // The scheme is refused before anything is dialled, although the route for port 80 would have
  // reached the server.
  EXPECT_EQ(server_.connections(), 0);
  EXPECT_EQ(wire.text(address("/to-http"), 5s), std::unexpected(R(state::NoNetwork{})));
  EXPECT_EQ(server_.requests(), 1) << "the plain address it pointed to was never asked";
  EXPECT_EQ(wire.file("ftp://" + host + "/a.zip", dir_ / "got", 5s), std::unexpected(R(state::NoNetwork{})));
  EXPECT_EQ(wire.text("not an address", 5s), std::unexpected(R(state::NoNetwork{})));
}

TEST_F(UpdateFetching, FollowsAFewHttpsRedirects) {
  auto wire = this->wire();
  EXPECT_EQ(wire.text(address("/to-feed"), 5s), manifest_text);
  EXPECT_EQ(wire.text(address("/round"), 5s), std::unexpected(state::Reason(state::NoNetwork{})));
  // "/to-feed" costs two requests, itself and the feed. "/round" costs six: the first and five
  // redirects, after which the fetcher gives up.
  EXPECT_EQ(server_.requests(), 2 + 6) << "the first request and five redirects";
}

TEST_F(UpdateFetching, ATextPastItsLimitIsRefused) {
  auto wire = this->wire();
  // The limit itself is allowed: 1000 bytes pass and 1001 are refused. A long text is refused
  // whole and never returned cut, because half a manifest could still read as a valid one.
  EXPECT_EQ(wire.text(address("/bytes/1000"), 5s), generated(1000));
  EXPECT_EQ(wire.text(address("/bytes/1001"), 5s), std::unexpected(state::Reason(state::NoNetwork{})));
  EXPECT_EQ(wire.text(address("/bytes/500000"), 5s), std::unexpected(state::Reason(state::NoNetwork{})));
}

TEST_F(UpdateFetching, DownloadsToDiskAndCutsAtTheLimit) {
  auto wire = this->wire();
  auto got = dir_ / "got";
  EXPECT_EQ(wire.file(address("/bytes/4096"), got, 5s), 4096u);
  EXPECT_EQ(read_file(got), generated(4096));
  EXPECT_EQ(wire.file(address("/bytes/100"), got, 5s), 100u) << "an existing file is truncated";
  EXPECT_EQ(read_file(got), generated(100));
  // Unlike a text, a file past the limit is cut and reported as a success. The result is the same
  // 4096 as for a file of exactly that size, so the caller has to find out from the contents
  // whether it is complete.
  EXPECT_EQ(wire.file(address("/bytes/300000"), got, 5s), 4096u);
  EXPECT_EQ(read_file(got), generated(4096));
  // An empty body is a success too, and it leaves an empty file where the last download was.
  EXPECT_EQ(wire.file(address("/bytes/0"), got, 5s), 0u);
  EXPECT_EQ(read_file(got), "");
}

TEST_F(UpdateFetching, ADestinationThatCannotBeOpenedIsNotThere) {
  auto wire = this->wire();
  EXPECT_EQ(wire.file(address("/bytes/10"), dir_ / "no-folder" / "got", 5s),
            std::unexpected(state::Reason(state::NotThere{})));
  // The link's target does not exist, so opening through the link would create it. That is how the
  // last check can tell whether the link was followed.
  std::filesystem::create_symlink(dir_ / "elsewhere", dir_ / "link");
  EXPECT_EQ(wire.file(address("/bytes/10"), dir_ / "link", 5s),
            std::unexpected(state::Reason(state::NotThere{})));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere")) << "a link at the destination is not followed";
}

TEST_F(UpdateFetching, TheShippedLimitsAreTheDefaults) {
  fetch::Options defaults;
  // These are 10 × 1,048,576 and 200 × 1,048,576 bytes, so 10 MiB for a text and 200 MiB for a
  // file.
  EXPECT_EQ(defaults.text_limit, 10'485'760u);
  EXPECT_EQ(defaults.file_limit, 209'715'200u);
  EXPECT_FALSE(defaults.authorities);
  EXPECT_TRUE(defaults.routes.empty());
}

}  // namespace
