/*
 * Writes and reads the big-endian fields that messages are made of. The two sides treat the limit
 * differently: a writer stops the program on a count or length above max_count, while a reader
 * returns an error. Fixed-width reads check nothing themselves, so count(), text() and read_header
 * ask has() before each of them.
 */
#include "wire.hpp"

#include <fmt/format.h>

#include <cstring>

#include "hosts_base/stop.hpp"
#include "hosts_base/text.hpp"

namespace hosts_ipc::wire {

namespace {

std::uint32_t checked(std::size_t value) {
  // Compared at full width before narrowing, since a 64-bit 4294967297 would otherwise be written
  // as 1.
  if (value > max_count) {
    hosts_base::stop(
        fmt::format("a count or length of {} is above the protocol's limit of {}", value, max_count));
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

void Writer::u16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void Writer::u32(std::uint32_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value >> 24));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 16));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

void Writer::count(std::size_t value) {
  u32(checked(value));
}

void Writer::text(std::string_view value) {
  u32(checked(value.size()));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void Writer::header(std::uint8_t kind) {
  u16(protocol_version);
  u8(kind);
}

std::uint16_t Reader::u16() {
  const auto high = bytes_[at_];
  const auto low = bytes_[at_ + 1];
  at_ += 2;
  return static_cast<std::uint16_t>((high << 8) | low);
}

std::uint32_t Reader::u32() {
  std::uint32_t value = 0;
  // Each octet shifts the earlier ones up by eight bits: 04 00 00 00 goes 4, 1024, 262144,
  // 67108864.
  for (int i = 0; i < 4; ++i) value = (value << 8) | bytes_[at_ + i];
  at_ += 4;
  return value;
}

std::expected<std::uint32_t, DecodeError> Reader::count() {
  if (!has(4)) return std::unexpected(Truncated{});
  const auto value = u32();
  if (value > max_count) return std::unexpected(TooLong{});
  return value;
}

std::expected<std::string_view, DecodeError> Reader::text() {
  const auto length = count();
  // An oversized length is reported as TooLong here, before its octets are looked for. After a
  // later failure the reader already stands past the length, so it should not be read further.
  if (!length) return std::unexpected(length.error());
  if (!has(*length)) return std::unexpected(Truncated{});
  const std::string_view view(reinterpret_cast<const char*>(bytes_.data() + at_), *length);
  if (!hosts_base::is_utf8(view)) return std::unexpected(NotUtf8{});
  at_ += *length;
  return view;
}

std::expected<Header, DecodeError> read_header(Reader& reader, bool (*known)(std::uint8_t),
                                               bool (*has_body)(std::uint8_t)) {
  if (!reader.has(2)) return std::unexpected(Truncated{});
  const auto version = reader.u16();
  // The version is judged before the kind is even required, so "00 02" gives UnknownVersion(2) and
  // not Truncated.
  if (version != protocol_version) return std::unexpected(UnknownVersion{version});
  if (!reader.has(1)) return std::unexpected(Truncated{});
  const auto kind = reader.u8();
  if (!known(kind)) return std::unexpected(UnknownKind{kind});
  if (has_body(kind)) {
    // The body opens with a 4-octet element count.
    if (!reader.has(4)) return std::unexpected(Truncated{});
  } else if (reader.left() != 0) {
    // A kind without a body must end at its header, so "00 01 02 00" is refused.
    return std::unexpected(Truncated{});
  }
  return Header{kind};
}

}  // namespace hosts_ipc::wire
