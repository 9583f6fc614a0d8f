/*
 * Turns the status codes of the code_signing library into verdicts for running processes and for
 * bundles on disk. Each signature check first finds the code, then obtains its parsed requirement,
 * then has the library judge one against the other under the given anchor; the first step that
 * fails decides the verdict. The functions without an anchor parameter pass the built-in one to
 * their _with_anchor counterparts. Caller checks share one pair of parsed requirements, and may
 * carry file digests from one message to the next in storage the caller owns.
 */
#include "hosts_identity_macos/signature.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "code_signing/check.hpp"
#include "code_signing/status.hpp"
#include "hosts_identity_macos/anchored.hpp"
#include "hosts_identity_macos/identity.hpp"

namespace hosts_identity_macos::signature {
namespace {

// std::visit needs an overload for every alternative, so a new verdict type does not compile until
// it is given its text here.
struct Debug {
  std::string operator()(const Satisfied&) const { return "Satisfied"; }
  std::string operator()(const NoSuchCode& v) const { return fmt::format("NoSuchCode({})", v.status); }
  std::string operator()(const RequirementUnreadable& v) const {
    return fmt::format("RequirementUnreadable({})", v.status);
  }
  std::string operator()(const NotOurProgram& v) const { return fmt::format("NotOurProgram({})", v.status); }
};

// Any status but ok counts as a refusal and keeps its number; failures to find the code must be
// turned into NoSuchCode before this.
SignatureVerdict validity(std::int32_t status) {
  if (status == code_signing::status::ok) return Satisfied{};
  return NotOurProgram{status};
}

// The application's requirement and the tool's: our own constants, read once.
const std::optional<std::array<code_signing::Requirement, 2>>& caller_requirements() {
  // Initialised on first use, once even with several threads; a failed read is remembered too and
  // not tried again.
  static const auto read = []() -> std::optional<std::array<code_signing::Requirement, 2>> {
    auto application = code_signing::read_requirement(identity::ClientRequirement::make().text);
    auto tool = code_signing::read_requirement(identity::ClientRequirement::of_tool().text);
    // One unreadable text voids the pair, so the tool is never admitted while the application's
    // requirement is missing.
    if (!application || !tool) return std::nullopt;
    return std::array{std::move(*application), std::move(*tool)};
  }();
  return read;
}

}  // namespace

std::string debug(const SignatureVerdict& verdict) {
  return std::visit(Debug{}, verdict);
}

SignatureVerdict check_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token,
                                   std::string_view requirement) {
  auto guest = code_signing::guest_of(token);
  // Comes before the requirement is read, so a process that is gone gives NoSuchCode even if the
  // text is unreadable too.
  if (!guest) return NoSuchCode{guest.error()};
  const auto parsed = code_signing::read_requirement(requirement);
  if (!parsed) return RequirementUnreadable{code_signing::status::requirement_unreadable};
  return validity(code_signing::check_guest(*guest, *parsed, anchor));
}

namespace {

// Both caller checks end here; a null kept means that no digests are carried between messages.
SignatureVerdict check_caller_keeping(const code_signing::PublicKey& anchor, const AuditToken& token,
                                      KeptDigests* kept) {
  auto guest = code_signing::guest_of(token);
  if (!guest) {
    // This return never reaches check_guest, so the digests are dropped here; otherwise a refused
    // message would leave them for the next one.
    if (kept != nullptr) kept->files.clear();
    return NoSuchCode{guest.error()};
  }
  // One look at the process and its bundle serves both requirements.
  const auto& either = caller_requirements();
  if (!either) {
    if (kept != nullptr) kept->files.clear();
    return RequirementUnreadable{code_signing::status::requirement_unreadable};
  }
  return validity(code_signing::check_guest(*guest, *either, anchor, kept));
}

}  // namespace

SignatureVerdict check_caller_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token) {
  return check_caller_keeping(anchor, token, nullptr);
}

SignatureVerdict check_caller_with_anchor(const code_signing::PublicKey& anchor, const AuditToken& token,
                                          KeptDigests& kept) {
  return check_caller_keeping(anchor, token, &kept);
}

SignatureVerdict check_namespaces(const AuditToken& token) {
  const std::int32_t status = code_signing::check_namespaces(token);
  // Only a vanished process becomes NoSuchCode; a foreign namespace, -68015, passes through
  // validity as NotOurProgram(-68015).
  if (status == code_signing::status::no_such_process) return NoSuchCode{status};
  return validity(status);
}

SignatureVerdict check_package_with_anchor(const code_signing::PublicKey& anchor,
                                           const std::filesystem::path& bundle,
                                           std::string_view requirement) {
  // A path that names no folder at all.
  if (bundle.empty()) return NoSuchCode{0};
  auto code = code_signing::open_bundle(bundle);
  if (!code) return NoSuchCode{code.error()};
  const auto parsed = code_signing::read_requirement(requirement);
  if (!parsed) return RequirementUnreadable{code_signing::status::requirement_unreadable};
  return validity(code_signing::check_static_code(code->get(), *parsed, anchor));
}

SignatureVerdict check(const AuditToken& token, std::string_view requirement) {
  return check_with_anchor(built_in_anchor(), token, requirement);
}

SignatureVerdict check_caller(const AuditToken& token) {
  return check_caller_with_anchor(built_in_anchor(), token);
}

SignatureVerdict check_caller(const AuditToken& token, KeptDigests& kept) {
  return check_caller_with_anchor(built_in_anchor(), token, kept);
}

SignatureVerdict check_package(const std::filesystem::path& bundle, std::string_view requirement) {
  return check_package_with_anchor(built_in_anchor(), bundle, requirement);
}

}  // namespace hosts_identity_macos::signature
