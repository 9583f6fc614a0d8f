#include "hosts_helper_core/serve.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <expected>

#include <fmt/format.h>

#include "hosts_base/io.hpp"
#include "hosts_base/stop.hpp"
#include "hosts_core/block.hpp"
#include "hosts_helper_core/answer.hpp"
#include "hosts_helper_core/check.hpp"
#include "hosts_ipc/codec.hpp"
#include "hosts_journal/journal.hpp"
#include "hosts_paths/paths.hpp"

namespace hosts_helper {

hosts_ipc::Response refused(std::string text) {
  return hosts_ipc::Refused{{hosts_ipc::Issue{.set_index = 0, .line_number = 0, .reason = std::move(text)}}};
}

}  // namespace hosts_helper

namespace hosts_helper_core::serve {

namespace {

using hosts_helper::refused;

void journal(const write::Paths& paths, std::string_view text) {
  hosts_journal::note(journal_file(paths), text, hosts_journal::Keeper::Helper);
}

// The whole target. Opened without blocking and read only when it is a
// regular file, so a FIFO or a device put in its place cannot hold the lock.
std::expected<std::string, std::string> read_target(const std::filesystem::path& target) {
  auto content = hosts_base::read_file(target, hosts_base::Links::Follow);
  if (content) return std::move(*content);
  if (content.error() == hosts_base::not_a_regular_file || content.error() == EISDIR) {
    return std::unexpected(std::string("the target is not a regular file"));
  }
  return std::unexpected(hosts_base::error_text(content.error()));
}

hosts_ipc::Response apply(Shared& shared, const hosts_ipc::Apply& request, write::Platform& platform) {
  auto sets = check::check(request.sets, check::helper_limits);
  if (!sets) return hosts_ipc::Refused{std::move(sets.error())};
  const auto current = read_target(shared.paths.target);
  if (!current) return refused(fmt::format("reading the current file: {}", current.error()));
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(*current));
  if (!file) {
    return refused(
        fmt::format("the file's markup is broken at line {}: {}", file.error().line, file.error().message));
  }
  const std::string content = file->render(*sets);
  const auto changed = write::write(shared.paths, content, platform, shared.backup_counter);
  if (!changed) return refused(changed.error().text());
  if (*changed) return hosts_ipc::Applied{};
  return hosts_ipc::Unchanged{};
}

hosts_ipc::Response flush(Shared& shared, write::Platform& platform) {
  const auto flushed = platform.flush_name_cache();
  if (!flushed) {
    journal(shared.paths, fmt::format("the name cache would not drop: {}", flushed.error()));
  } else if (*flushed == write::Flushed::Dropped) {
    journal(shared.paths, "dropped the name caches");
  } else {
    journal(shared.paths, "no name cache was there to drop");
  }
  return answer_to(flushed);
}

hosts_ipc::Response remove(Shared& shared, write::Platform& platform) {
  journal(shared.paths, "removing everything this side keeps");
  const auto removed = write::remove_everything(shared.paths, platform, shared.backup_counter);
  if (!removed) {
    journal(shared.paths, fmt::format("removal stopped at {}: {}", write::text_of(removed.error().step),
                                      removed.error().detail));
    return refused(removed.error().text());
  }
  // The store and its journal are gone; a line there would bring them back.
  hosts_journal::say("removed everything this side keeps");
  return hosts_ipc::Applied{};
}

struct Serving {
  Shared& shared;
  write::Platform& platform;

  hosts_ipc::Response operator()(const hosts_ipc::Apply& request) const {
    return apply(shared, request, platform);
  }
  hosts_ipc::Response operator()(const hosts_ipc::FlushNameCache&) const { return flush(shared, platform); }
  hosts_ipc::Response operator()(const hosts_ipc::RemoveEverything&) const {
    return remove(shared, platform);
  }
};

}  // namespace

std::filesystem::path journal_file(const write::Paths& paths) {
  return hosts_paths::helper_log_file(paths.store);
}

Bytes serve(Shared& shared, const std::optional<AuditToken>& token, std::span<const std::uint8_t> payload,
            const IdentityCheck& check, write::Platform& platform) {
  if (!token) {
    journal(shared.paths, "refused to serve: the caller could not be identified");
    return {};
  }
  const SignatureVerdict verdict = check(*token);
  if (!std::holds_alternative<hosts_identity_macos::signature::Satisfied>(verdict)) {
    journal(shared.paths,
            fmt::format("refused to serve: {}", hosts_identity_macos::signature::debug(verdict)));
    return {};
  }
  const auto request = hosts_ipc::decode_request(payload);
  if (!request) {
    journal(shared.paths, "refused to serve: the message was not understood");
    return hosts_ipc::encode_response(hosts_ipc::NotUnderstood{});
  }

  std::lock_guard guard(shared.lock);
  if (shared.serving) hosts_base::stop("a previous request panicked");
  shared.serving = true;
  const Bytes answer = hosts_ipc::encode_response(std::visit(Serving{shared, platform}, *request));
  shared.serving = false;
  return answer;
}

}  // namespace hosts_helper_core::serve
