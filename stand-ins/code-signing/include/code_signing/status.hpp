#pragma once
// Status numbers of the code signing checks. 0 is success; the failures are
// this project's own negative numbers, except for a requirement that is not
// met, which keeps the number callers know from the platform.

#include <cstdint>

namespace code_signing::status {

inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t requirement_not_met = -67050;

inline constexpr std::int32_t no_such_process = -68001;  // gone, recycled, or not pinned
inline constexpr std::int32_t no_such_bundle = -68002;   // not there, or not a folder
inline constexpr std::int32_t not_in_a_bundle = -68003;  // executable outside Contents/MacOS
inline constexpr std::int32_t not_sealed = -68004;       // the bundle carries no seal
inline constexpr std::int32_t seal_unreadable = -68005;  // the seal does not parse
inline constexpr std::int32_t seal_signature_invalid = -68006;
inline constexpr std::int32_t contents_altered = -68007;  // a file missing, extra or changed
inline constexpr std::int32_t forbidden_file = -68008;    // a link or special file inside
inline constexpr std::int32_t not_a_client = -68009;      // running code is no sealed client
inline constexpr std::int32_t requirement_unreadable = -68010;
inline constexpr std::int32_t unreadable_file = -68011;        // a file could not be read
inline constexpr std::int32_t replaced_since_pinned = -68012;  // it ran another program since it was pinned
inline constexpr std::int32_t being_traced = -68013;           // a debugger or tracer is attached
inline constexpr std::int32_t foreign_code = -68014;  // runs code from outside its bundle and the system
inline constexpr std::int32_t foreign_namespace = -68015;  // lives in a user or process namespace not ours

}  // namespace code_signing::status
