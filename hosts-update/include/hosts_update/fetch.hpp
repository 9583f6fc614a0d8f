#pragma once
// Downloads over HTTPS: the seam the updater fetches through, and its one
// implementation.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts_update/state.hpp"

namespace hosts_update::fetch {

using state::Reason;

// The largest body `text` accepts and the most `file` writes.
inline constexpr std::uint64_t text_limit = 10'485'760;
inline constexpr std::uint64_t file_limit = 209'715'200;

class Fetch {
 public:
  virtual ~Fetch() = default;
  // The whole body, at most the text limit.
  virtual std::expected<std::string, Reason> text(std::string_view address,
                                                  std::chrono::milliseconds time_out) = 0;
  // The body written to the destination, cut at the file limit; the number
  // of bytes written.
  virtual std::expected<std::uint64_t, Reason> file(std::string_view address,
                                                    const std::filesystem::path& destination,
                                                    std::chrono::milliseconds time_out) = 0;
};

// Sets up the HTTPS client library for the whole process. Call it once
// before any thread starts; a fetcher calls it too, which is harmless later.
void prepare();

// Where to connect instead of what the name resolves to: requests for host
// and port go to to_host and to_port (the certificate is still checked
// against host).
struct Route {
  std::string host;
  std::uint16_t port = 443;
  std::string to_host;
  std::uint16_t to_port = 0;
};

// Settings a test can give a fetcher; a shipped program uses none of them.
struct Options {
  // A PEM file of authorities trusted in place of the system's own.
  std::optional<std::filesystem::path> authorities;
  std::vector<Route> routes;
  std::uint64_t text_limit = fetch::text_limit;
  std::uint64_t file_limit = fetch::file_limit;
};

// HTTPS only, for the request and for each of at most five redirects, with
// the certificate and host name checked and the time-out covering the whole
// request. Keeps nothing between requests.
class Wire final : public Fetch {
 public:
  Wire();
  explicit Wire(Options options);

  std::expected<std::string, Reason> text(std::string_view address,
                                          std::chrono::milliseconds time_out) override;
  std::expected<std::uint64_t, Reason> file(std::string_view address,
                                            const std::filesystem::path& destination,
                                            std::chrono::milliseconds time_out) override;

 private:
  Options options_;
};

}  // namespace hosts_update::fetch
