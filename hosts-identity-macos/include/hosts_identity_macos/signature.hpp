#pragma once
// Checking the code signature of a caller, or of a bundle on disk, against a
// code requirement.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "code_signing/audit_token.hpp"
#include "code_signing/kept.hpp"

namespace hosts_identity_macos::signature {

// The kernel's word on who sent a message; the channel fills it.
using AuditToken = code_signing::AuditToken;

struct Satisfied {
  bool operator==(const Satisfied&) const = default;
};
struct NoSuchCode {
  std::int32_t status = 0;
  bool operator==(const NoSuchCode&) const = default;
};
struct RequirementUnreadable {
  std::int32_t status = 0;
  bool operator==(const RequirementUnreadable&) const = default;
};
struct NotOurProgram {
  std::int32_t status = 0;
  bool operator==(const NotOurProgram&) const = default;
};
using SignatureVerdict = std::variant<Satisfied, NoSuchCode, RequirementUnreadable, NotOurProgram>;

// Satisfied, or the variant's name with the status: NotOurProgram(-67050).
std::string debug(const SignatureVerdict& verdict);

// Checks the process the token names against the requirement text.
SignatureVerdict check(const AuditToken& token, std::string_view requirement);

// The helper's caller check: the application's requirement, or else the
// command-line tool's, in one look at the process and its bundle.
SignatureVerdict check_caller(const AuditToken& token);

// What the caller checks of one connection keep from one message to the
// next (code_signing/kept.hpp).
using KeptDigests = code_signing::KeptDigests;

// The same check of a message on a connection, with what that connection's
// earlier checks kept: the first hashes the caller's bundle in full, a later
// one only what changed since. Everything else is checked every time.
SignatureVerdict check_caller(const AuditToken& token, KeptDigests& kept);

// Whether the process the token names lives in the helper's own user and
// process namespaces: Satisfied, else NotOurProgram(-68015), or NoSuchCode
// once it is gone. Asked of a connection's pinned process before anything
// it sent is read.
SignatureVerdict check_namespaces(const AuditToken& token);

// Checks a bundle on disk strictly against the requirement text.
SignatureVerdict check_package(const std::filesystem::path& bundle, std::string_view requirement);

}  // namespace hosts_identity_macos::signature
