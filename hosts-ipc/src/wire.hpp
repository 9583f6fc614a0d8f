#pragma once
// The primitives both codecs are built from: a writer that appends
// big-endian fields, and a reader that takes them from a message without
// ever reading past its end.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "hosts_ipc/codec.hpp"

namespace hosts_ipc::wire {

// The most elements a decoder makes room for before they actually arrive.
inline constexpr std::size_t reserve_limit = 1024;

class Writer {
 public:
  Writer() : bytes_(own_) {}
  // Appends to bytes the caller keeps.
  explicit Writer(Bytes& into) : bytes_(into) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  // A count of elements; stops the program above max_count.
  void count(std::size_t value);
  // A text behind its length; stops the program above max_count octets.
  void text(std::string_view value);
  void header(std::uint8_t kind);
  void reserve(std::size_t octets) { bytes_.reserve(octets); }
  Bytes take() { return std::move(bytes_); }

 private:
  Bytes own_;
  Bytes& bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - at_; }
  bool has(std::size_t octets) const { return left() >= octets; }
  // Unchecked reads: the caller has made sure the octets are there.
  std::uint8_t u8() { return bytes_[at_++]; }
  std::uint16_t u16();
  std::uint32_t u32();
  // A 32-bit count or length: present, then at most max_count.
  std::expected<std::uint32_t, DecodeError> count();
  // A text behind its length: the length as count(), the octets present,
  // UTF-8. The view points into the message.
  std::expected<std::string_view, DecodeError> text();

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The common header: the version and the kind byte, or why they are not
// acceptable. `known` tells whether a kind belongs to the message type, and
// `has_body` whether that kind carries a body.
struct Header {
  std::uint8_t kind;
};
std::expected<Header, DecodeError> read_header(Reader& reader, bool (*known)(std::uint8_t),
                                               bool (*has_body)(std::uint8_t));

}  // namespace hosts_ipc::wire
