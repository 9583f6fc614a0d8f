#pragma once
// Why an update install stopped.

#include <expected>
#include <string>
#include <variant>

#include "hosts_update/state.hpp"

namespace hosts_update::install {

// The bundle's folder cannot be written, the bundle cannot be found, or the
// staging folder cannot be made.
struct NowhereToWrite {
  friend bool operator==(const NowhereToWrite&, const NowhereToWrite&) = default;
};
// The download failed.
struct Fetching {
  state::Reason reason;
  friend bool operator==(const Fetching&, const Fetching&) = default;
};
// The archive is not a safe zip with one top-level entry, or the judge
// refused what it holds.
struct NotOurPackage {
  friend bool operator==(const NotOurPackage&, const NotOurPackage&) = default;
};
// Unpacking could not write its files, or the new bundle could not take the
// old one's place.
struct NotReplaced {
  friend bool operator==(const NotReplaced&, const NotReplaced&) = default;
};

using Refusal = std::variant<NowhereToWrite, Fetching, NotOurPackage, NotReplaced>;

// NowhereToWrite, Fetching(NoNetwork), ...
std::string debug(const Refusal& refusal);
// "success", or the refusal's debug form.
std::string debug(const std::expected<void, Refusal>& result);

}  // namespace hosts_update::install
