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

// A refusal's line, unless the throttle holds it back; the first line after
// some were held back says how many.
std::string left_out_line(std::uint64_t left_out) {
  return fmt::format("{} more refusals to serve were left out", left_out);
}

// Each text is a kind of its own: its status or its reason.
void journal_refusal(Shared& shared, std::string_view text) {
  const auto verdict = shared.refusals.ask(text, hosts_journal::Throttle::Clock::now());
  if (!verdict.write) return;
  if (verdict.left_out > 0) journal(shared.paths, left_out_line(verdict.left_out));
  journal(shared.paths, text);
}

using hosts_ipc::issue_octets;
using hosts_ipc::refusal_head_octets;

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

hosts_ipc::Response markup_refusal(const hosts_core::block::MarkupError& error) {
  return refused(fmt::format("the file's markup is broken at line {}: {}", error.line, error.message));
}

// A target the write will not touch (a link, say) gets the answer it would
// get from reading its block first and writing after: what a plain reading
// of it says, else what is wrong with its markup, else the write's refusal.
hosts_ipc::Response refusal_of_unwritable(const std::filesystem::path& target,
                                          const write::WriteError& error) {
  const auto followed = read_target(target);
  if (!followed) return refused(fmt::format("reading the current file: {}", followed.error()));
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(*followed));
  if (!file) return markup_refusal(file.error());
  return refused(error.text());
}

// The target is read once: the bytes its block is read from are the ones
// the write compares with the new file and keeps.
hosts_ipc::Response apply(Shared& shared, const hosts_ipc::ApplyView& request, write::Platform& platform) {
  auto sets = check::check_in_place(request.sets, check::helper_limits);
  if (!sets) return hosts_ipc::Refused{std::move(sets.error())};
  const auto current = write::read_current(shared.paths, platform);
  if (!current) return refusal_of_unwritable(shared.paths.target, current.error());
  const auto file = hosts_core::block::ManagedFile::read(std::string_view(*current));
  if (!file) return markup_refusal(file.error());
  const auto content = check::render_pieces(*file, *sets);
  const auto changed =
      write::write_over(shared.paths, *current, content.pieces(), platform, shared.backup_counter);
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

  hosts_ipc::Response operator()(const hosts_ipc::ApplyView& request) const {
    return apply(shared, request, platform);
  }
  hosts_ipc::Response operator()(const hosts_ipc::FlushNameCache&) const { return flush(shared, platform); }
  hosts_ipc::Response operator()(const hosts_ipc::RemoveEverything&) const {
    return remove(shared, platform);
  }
};

}  // namespace

void Shared::journal_left_out(std::uint64_t left_out) const {
  journal(paths, left_out_line(left_out));
}

std::filesystem::path journal_file(const write::Paths& paths) {
  return hosts_paths::helper_log_file(paths.store);
}

hosts_ipc::Response fitted(hosts_ipc::Response response, std::size_t octets) {
  auto* refusal = std::get_if<hosts_ipc::Refused>(&response);
  if (refusal == nullptr) return response;
  std::size_t total = refusal_head_octets;
  for (const auto& issue : refusal->issues) total += issue_octets(issue);
  if (total <= octets) return response;

  auto& issues = refusal->issues;
  const auto left_out_issue = [](std::size_t count) {
    return hosts_ipc::Issue{
        .set_index = 0, .line_number = 0, .reason = fmt::format("{} more issues were left out", count)};
  };
  // Room for the closing issue is kept with its count at its widest.
  const std::size_t closing = issue_octets(left_out_issue(issues.size()));
  std::size_t kept = 0;
  std::size_t used = refusal_head_octets + closing;
  while (kept < issues.size() && used + issue_octets(issues[kept]) <= octets)
    used += issue_octets(issues[kept++]);
  const std::size_t left_out = issues.size() - kept;
  issues.resize(kept);
  issues.push_back(left_out_issue(left_out));
  return response;
}

bool admit(Shared& shared, const std::optional<AuditToken>& token, const IdentityCheck& check) {
  if (!token) {
    journal_refusal(shared, "refused to serve: the caller could not be identified");
    return false;
  }
  return admit_connection(shared, *token, check, [] { return false; });
}

bool admit_connection(Shared& shared, const AuditToken& token, const IdentityCheck& check,
                      const std::function<bool()>& gone_unheard) {
  const SignatureVerdict verdict = check(token);
  if (std::holds_alternative<hosts_identity_macos::signature::Satisfied>(verdict)) return true;
  // Asked after the check: a caller that is gone has closed its end by then.
  if (!gone_unheard()) {
    journal_refusal(shared,
                    fmt::format("refused to serve: {}", hosts_identity_macos::signature::debug(verdict)));
  }
  return false;
}

Bytes serve_admitted(Shared& shared, std::span<const std::uint8_t> payload, write::Platform& platform) {
  // Decoded under the lock: a request waiting for its turn holds no more
  // than its message, and the texts stay views into it.
  std::unique_lock guard(shared.lock);
  const auto request = hosts_ipc::decode_request_view(payload);
  if (!request) {
    guard.unlock();
    journal_refusal(shared, "refused to serve: the message was not understood");
    return hosts_ipc::encode_response(hosts_ipc::NotUnderstood{});
  }
  if (shared.serving) hosts_base::stop("a previous request panicked");
  shared.serving = true;
  const Bytes answer = hosts_ipc::encode_response(
      fitted(std::visit(Serving{shared, platform}, *request), largest_answer_octets));
  shared.serving = false;
  return answer;
}

Bytes serve(Shared& shared, const std::optional<AuditToken>& token, std::span<const std::uint8_t> payload,
            const IdentityCheck& check, write::Platform& platform) {
  if (!admit(shared, token, check)) return {};
  return serve_admitted(shared, payload, platform);
}

}  // namespace hosts_helper_core::serve
