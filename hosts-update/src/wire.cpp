#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include <fmt/core.h>

#include "hosts_base/io.hpp"
#include "hosts_update/fetch.hpp"
#include "loaded.hpp"

namespace hosts_update::fetch {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { libraries::curl()->easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { libraries::curl()->slist_free_all(list); }
};
using Handle = std::unique_ptr<CURL, CurlDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

bool success(long status) {
  return status >= 200 && status <= 299;
}

Reason refusal_of(long status) {
  if (status == 404) return state::NotThere{};
  auto kept = static_cast<std::uint16_t>(std::clamp<long>(status, 0, 65535));
  return state::ServerRefused{kept};
}

// Where the body goes while it arrives: a text in memory or a file on disk,
// each stopped at its limit before the bytes are kept.
struct Sink {
  CURL* handle = nullptr;
  std::uint64_t limit = 0;
  bool checked_status = false;
  bool status_refused = false;

  std::string* text = nullptr;
  bool over_limit = false;

  const std::filesystem::path* destination = nullptr;
  hosts_base::Fd fd;
  bool cannot_open = false;
  bool cannot_write = false;
  bool cut = false;
  std::uint64_t written = 0;

  bool open_destination() {
    constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    fd = hosts_base::Fd(::open(destination->c_str(), flags, 0666));
    cannot_open = !fd;
    return !cannot_open;
  }

  std::size_t take(const char* bytes, std::size_t size) {
    if (!checked_status) {
      // The body of a refusal is not wanted, and no file is made for one.
      checked_status = true;
      long status = 0;
      libraries::curl()->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
      if (!success(status)) {
        status_refused = true;
        return 0;
      }
      if (destination != nullptr && !open_destination()) return 0;
    }
    if (text != nullptr) {
      if (size > limit - text->size()) {
        over_limit = true;
        return 0;
      }
      text->append(bytes, size);
      return size;
    }
    std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - written));
    if (room > 0 && hosts_base::write_all(fd.get(), std::string_view(bytes, room)) != 0) {
      cannot_write = true;
      return 0;
    }
    written += room;
    if (room < size) {
      cut = true;
      return 0;  // stops the transfer; the file ends at the limit
    }
    return size;
  }
};

std::size_t on_body(char* bytes, std::size_t size, std::size_t count, void* sink) {
  return static_cast<Sink*>(sink)->take(bytes, size * count);
}

class Request {
 public:
  Request(const Options& options, std::string_view address, std::chrono::milliseconds time_out, Sink& sink)
      : curl_(libraries::curl()), handle_(curl_ != nullptr ? curl_->easy_init() : nullptr) {
    if (!handle_) return;
    CURL* h = handle_.get();
    sink.handle = h;
    std::string url(address);
    // Every setting counts: a client that would not take one of them (say,
    // HTTPS only) makes no request at all.
    bool taken = true;
    auto set = [&](CURLoption option, auto value) {
      taken = taken && curl_->easy_setopt(h, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // The check runs on a worker thread: no alarm signals for name look-ups.
    set(CURLOPT_NOSIGNAL, 1L);
    // Zero would mean no time-out at all.
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::chrono::milliseconds::rep>(time_out.count(), 1)));
    set(CURLOPT_WRITEFUNCTION, on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    if (options.authorities) {
      set(CURLOPT_CAINFO, options.authorities->c_str());
      set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    for (const Route& route : options.routes) {
      std::string line = fmt::format("{}:{}:{}:{}", route.host, route.port, route.to_host, route.to_port);
      curl_slist* longer = curl_->slist_append(routes_.get(), line.c_str());
      if (longer == nullptr) {
        taken = false;
        break;
      }
      routes_.release();
      routes_.reset(longer);
    }
    if (routes_) {
      set(CURLOPT_CONNECT_TO, routes_.get());
      // A routed request goes straight to the peer it names.
      set(CURLOPT_PROXY, "");
    }
    if (!taken) handle_.reset();
  }

  // The transfer's own code, or a failure to start when no client was made.
  CURLcode perform() { return handle_ ? curl_->easy_perform(handle_.get()) : CURLE_FAILED_INIT; }

  long status() const {
    long status = 0;
    if (handle_) curl_->easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

 private:
  const libraries::Curl* curl_;
  List routes_;
  Handle handle_;
};

Reason failure_of(CURLcode code) {
  if (code == CURLE_OPERATION_TIMEDOUT) return state::TookTooLong{};
  return state::NoNetwork{};
}

}  // namespace

void prepare() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Without the library no request is made: each one fails to start.
    if (const auto* curl = libraries::curl()) curl->global_init(CURL_GLOBAL_DEFAULT);
  });
}

Wire::Wire() : Wire(Options{}) {}

Wire::Wire(Options options) : options_(std::move(options)) {
  prepare();
}

std::expected<std::string, Reason> Wire::text(std::string_view address, std::chrono::milliseconds time_out) {
  std::string body;
  Sink sink;
  sink.text = &body;
  sink.limit = options_.text_limit;
  Request request(options_, address, time_out, sink);
  CURLcode code = request.perform();
  if (sink.status_refused) return std::unexpected(refusal_of(request.status()));
  if (code != CURLE_OK) return std::unexpected(failure_of(code));
  if (!success(request.status())) return std::unexpected(refusal_of(request.status()));
  return body;
}

std::expected<std::uint64_t, Reason> Wire::file(std::string_view address,
                                                const std::filesystem::path& destination,
                                                std::chrono::milliseconds time_out) {
  Sink sink;
  sink.destination = &destination;
  sink.limit = options_.file_limit;
  Request request(options_, address, time_out, sink);
  CURLcode code = request.perform();
  if (sink.status_refused) return std::unexpected(refusal_of(request.status()));
  if (sink.cannot_open) return std::unexpected(state::NotThere{});
  bool failed = code != CURLE_OK && !(sink.cut && code == CURLE_WRITE_ERROR);
  if (failed && sink.fd) {
    // Once the copy has begun, any failure leaves no partial file behind.
    sink.fd.reset();
    ::unlink(destination.c_str());
    return std::unexpected(state::NoNetwork{});
  }
  if (failed) return std::unexpected(failure_of(code));
  if (!success(request.status())) return std::unexpected(refusal_of(request.status()));
  if (!sink.fd && !sink.open_destination()) return std::unexpected(state::NotThere{});
  if (sink.fd.close() != 0) {
    ::unlink(destination.c_str());
    return std::unexpected(state::NoNetwork{});
  }
  return sink.written;
}

}  // namespace hosts_update::fetch
