/*
 * Encodes and decodes response messages, of which only a refusal has a body: a count, then a set
 * index, a line number and a reason for each issue. Both directions handle these fields in the
 * same order, which is what keeps them compatible. Decoding stops at the first bad field and
 * returns its error, so no partial refusal gets out.
 */
#include <algorithm>

#include "hosts_ipc/codec.hpp"
#include "wire.hpp"

namespace hosts_ipc {

namespace {

constexpr std::uint8_t applied_kind = 1;
constexpr std::uint8_t unchanged_kind = 2;
constexpr std::uint8_t refused_kind = 3;
constexpr std::uint8_t not_understood_kind = 4;

bool known_kind(std::uint8_t kind) {
  return kind >= applied_kind && kind <= not_understood_kind;
}
bool kind_has_body(std::uint8_t kind) {
  return kind == refused_kind;
}

std::expected<Issue, DecodeError> read_issue(wire::Reader& reader) {
  // The index and the line number go through count() as well, so a value above max_count is
  // TooLong although neither counts anything.
  const auto set_index = reader.count();
  if (!set_index) return std::unexpected(set_index.error());
  const auto line_number = reader.count();
  if (!line_number) return std::unexpected(line_number.error());
  const auto reason = reader.text();
  if (!reason) return std::unexpected(reason.error());
  // The reason is a view into the message, so it is copied for the response to outlive the bytes.
  return Issue{.set_index = *set_index, .line_number = *line_number, .reason = std::string(*reason)};
}

std::expected<Response, DecodeError> read_refused(wire::Reader& reader) {
  Refused refused;
  const auto count = reader.count();
  if (!count) return std::unexpected(count.error());
  refused.issues.reserve(std::min<std::size_t>(*count, wire::reserve_limit));
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto issue = read_issue(reader);
    if (!issue) return std::unexpected(issue.error());
    refused.issues.push_back(std::move(*issue));
  }
  if (reader.left() != 0) return std::unexpected(Truncated{});
  return refused;
}

std::uint8_t kind_of(const Response& response) {
  if (std::holds_alternative<Applied>(response)) return applied_kind;
  if (std::holds_alternative<Unchanged>(response)) return unchanged_kind;
  if (std::holds_alternative<Refused>(response)) return refused_kind;
  return not_understood_kind;
}

}  // namespace

Bytes encode_response(const Response& response) {
  wire::Writer writer;
  const auto* refused = std::get_if<Refused>(&response);
  if (refused == nullptr) {
    // Kinds without a body are the header alone, three octets in all.
    writer.header(kind_of(response));
    return writer.take();
  }
  // The exact size is added up first so that the buffer is reserved once. A change to the fields
  // below must be matched in issue_octets.
  std::size_t size = refusal_head_octets;
  for (const auto& issue : refused->issues) size += issue_octets(issue);
  writer.reserve(size);
  writer.header(refused_kind);
  writer.count(refused->issues.size());
  for (const auto& issue : refused->issues) {
    writer.count(issue.set_index);
    writer.count(issue.line_number);
    writer.text(issue.reason);
  }
  return writer.take();
}

std::expected<Response, DecodeError> decode_response(std::span<const std::uint8_t> bytes) {
  wire::Reader reader(bytes);
  const auto header = wire::read_header(reader, known_kind, kind_has_body);
  if (!header) return std::unexpected(header.error());
  switch (header->kind) {
    case applied_kind:
      return Applied{};
    case unchanged_kind:
      return Unchanged{};
    case refused_kind:
      return read_refused(reader);
    default:
      // read_header lets through only kinds 1 to 4, so this is not_understood_kind.
      return NotUnderstood{};
  }
}

}  // namespace hosts_ipc
