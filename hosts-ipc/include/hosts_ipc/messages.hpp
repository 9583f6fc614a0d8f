#pragma once
// What travels between the clients and the helper: requests, answers and the
// reasons a receiver gives for refusing bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hosts_ipc {

// One line of a set: its text and whether it is switched on.
struct WireLine {
  std::string text;
  bool on = false;

  friend bool operator==(const WireLine&, const WireLine&) = default;
};

// One named set with its ordered lines.
struct WireSet {
  std::string name;
  std::vector<WireLine> lines;

  friend bool operator==(const WireSet&, const WireSet&) = default;
};

// Requests, by kind number: Apply 1, FlushNameCache 2, RemoveEverything 3.
struct Apply {
  std::vector<WireSet> sets;

  friend bool operator==(const Apply&, const Apply&) = default;
};
struct FlushNameCache {
  friend bool operator==(const FlushNameCache&, const FlushNameCache&) = default;
};
struct RemoveEverything {
  friend bool operator==(const RemoveEverything&, const RemoveEverything&) = default;
};
using Request = std::variant<Apply, FlushNameCache, RemoveEverything>;

// A request as decoded in place: its texts are views into the message it was
// decoded from, which must outlive it.
struct LineView {
  std::string_view text;
  bool on = false;
};
struct SetView {
  std::string_view name;
  std::vector<LineView> lines;
};
struct ApplyView {
  std::vector<SetView> sets;
};
using RequestView = std::variant<ApplyView, FlushNameCache, RemoveEverything>;

// One complaint of a refusal. `line_number` counts from 1; 0 means the set as
// a whole or the whole request.
struct Issue {
  std::uint32_t set_index = 0;
  std::uint32_t line_number = 0;
  std::string reason;

  friend bool operator==(const Issue&, const Issue&) = default;
};

// The text form used in journal lines:
// Issue { set_index: 1, line_number: 3, reason: "..." }
std::string debug(const Issue& issue);

// Answers, by kind number: Applied 1, Unchanged 2, Refused 3, NotUnderstood 4.
struct Applied {
  friend bool operator==(const Applied&, const Applied&) = default;
};
struct Unchanged {
  friend bool operator==(const Unchanged&, const Unchanged&) = default;
};
struct Refused {
  std::vector<Issue> issues;

  friend bool operator==(const Refused&, const Refused&) = default;
};
struct NotUnderstood {
  friend bool operator==(const NotUnderstood&, const NotUnderstood&) = default;
};
using Response = std::variant<Applied, Unchanged, Refused, NotUnderstood>;

// Why bytes did not decode. Receivers show no difference between them; the
// variants exist for tests and journals.
struct Truncated {  // too few bytes for the layout, or bytes left over
  friend bool operator==(const Truncated&, const Truncated&) = default;
};
struct UnknownVersion {
  std::uint16_t version = 0;

  friend bool operator==(const UnknownVersion&, const UnknownVersion&) = default;
};
struct UnknownKind {
  std::uint8_t kind = 0;

  friend bool operator==(const UnknownKind&, const UnknownKind&) = default;
};
struct NotUtf8 {
  friend bool operator==(const NotUtf8&, const NotUtf8&) = default;
};
struct TooLong {  // a count or length above `max_count`
  friend bool operator==(const TooLong&, const TooLong&) = default;
};
using DecodeError = std::variant<Truncated, UnknownVersion, UnknownKind, NotUtf8, TooLong>;

// The text form of a decode error: Truncated, UnknownVersion(2), UnknownKind(9).
std::string debug(const DecodeError& error);

}  // namespace hosts_ipc
