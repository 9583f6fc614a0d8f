/*
 * Encodes and decodes request messages, where one kind carries a body and the other two are a
 * header alone. Decoding has two stages: decode_request_view checks the octets and yields string
 * views into them, and decode_request copies those views into owned strings. ApplyWriter builds a
 * body piece by piece in one kept buffer, each count ahead of its elements, so its calls must
 * follow the order of the message.
 */
#include <algorithm>

#include "hosts_ipc/codec.hpp"
#include "wire.hpp"

namespace hosts_ipc {

namespace {

constexpr std::uint8_t apply_kind = 1;
constexpr std::uint8_t flush_kind = 2;
constexpr std::uint8_t remove_kind = 3;

bool known_kind(std::uint8_t kind) {
  return kind >= apply_kind && kind <= remove_kind;
}
bool kind_has_body(std::uint8_t kind) {
  return kind == apply_kind;
}

std::expected<SetView, DecodeError> read_set(wire::Reader& reader) {
  SetView set;
  const auto name = reader.text();
  if (!name) return std::unexpected(name.error());
  set.name = *name;
  const auto count = reader.count();
  if (!count) return std::unexpected(count.error());
  // A forged count of 67108864 passes count(), so the room made up front is capped; a longer list
  // grows as its lines arrive.
  set.lines.reserve(std::min<std::size_t>(*count, wire::reserve_limit));
  for (std::uint32_t i = 0; i < *count; ++i) {
    // The flag and the text's length are present together or not at all.
    if (!reader.has(5)) return std::unexpected(Truncated{});
    // Any non-zero octet means on, while the writer emits 1, so a flag of 07 comes back as 01 when
    // encoded again.
    const bool on = reader.u8() != 0;
    const auto text = reader.text();
    if (!text) return std::unexpected(text.error());
    set.lines.push_back(LineView{.text = *text, .on = on});
  }
  return set;
}

std::expected<RequestView, DecodeError> read_apply(wire::Reader& reader) {
  ApplyView apply;
  const auto count = reader.count();
  if (!count) return std::unexpected(count.error());
  apply.sets.reserve(std::min<std::size_t>(*count, wire::reserve_limit));
  for (std::uint32_t i = 0; i < *count; ++i) {
    auto set = read_set(reader);
    if (!set) return std::unexpected(set.error());
    apply.sets.push_back(std::move(*set));
  }
  // Octets left after the last set are refused with the same error as missing ones.
  if (reader.left() != 0) return std::unexpected(Truncated{});
  return apply;
}

// The owned form of a request decoded in place.
struct Owned {
  Request operator()(const ApplyView& view) const {
    Apply apply;
    apply.sets.reserve(view.sets.size());
    for (const auto& set : view.sets) {
      WireSet owned{.name = std::string(set.name), .lines = {}};
      owned.lines.reserve(set.lines.size());
      for (const auto& line : set.lines)
        owned.lines.push_back({.text = std::string(line.text), .on = line.on});
      apply.sets.push_back(std::move(owned));
    }
    return apply;
  }
  Request operator()(const FlushNameCache& flush) const { return flush; }
  Request operator()(const RemoveEverything& remove) const { return remove; }
};

}  // namespace

// The set count is written before any set exists, so the caller must follow with exactly that many
// set() calls, each followed by as many line() calls as it announced.
ApplyWriter::ApplyWriter(std::size_t sets, std::size_t octets) {
  wire::Writer writer(bytes_);
  writer.reserve(octets);
  writer.header(apply_kind);
  writer.count(sets);
}

void ApplyWriter::set(std::string_view name, std::size_t lines) {
  wire::Writer writer(bytes_);
  writer.text(name);
  writer.count(lines);
}

void ApplyWriter::line(bool on, std::string_view text) {
  wire::Writer writer(bytes_);
  writer.u8(on ? 1 : 0);
  writer.text(text);
}

Bytes encode_request(const Request& request) {
  if (const auto* apply = std::get_if<Apply>(&request)) return encode_apply(apply->sets);
  wire::Writer writer;
  if (std::holds_alternative<FlushNameCache>(request)) {
    writer.header(flush_kind);
  } else {
    writer.header(remove_kind);
  }
  return writer.take();
}

std::expected<RequestView, DecodeError> decode_request_view(std::span<const std::uint8_t> bytes) {
  wire::Reader reader(bytes);
  const auto header = wire::read_header(reader, known_kind, kind_has_body);
  if (!header) return std::unexpected(header.error());
  switch (header->kind) {
    case apply_kind:
      return read_apply(reader);
    case flush_kind:
      return FlushNameCache{};
    default:
      // read_header has already refused kinds outside 1 to 3, so only remove_kind gets here.
      return RemoveEverything{};
  }
}

// The result owns its strings, so the message bytes may go away afterwards; a view from
// decode_request_view needs them to stay.
std::expected<Request, DecodeError> decode_request(std::span<const std::uint8_t> bytes) {
  auto view = decode_request_view(bytes);
  if (!view) return std::unexpected(view.error());
  return std::visit(Owned{}, *view);
}

}  // namespace hosts_ipc
