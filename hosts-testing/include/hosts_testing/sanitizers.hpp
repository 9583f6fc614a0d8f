#pragma once
// Whether the program runs on the address sanitizer's allocator, which keeps
// no heap of the C library's and ignores its settings.

namespace hosts_testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool heap_is_the_sanitizers = true;
#elif defined(__has_feature)
inline constexpr bool heap_is_the_sanitizers = __has_feature(address_sanitizer);
#else
inline constexpr bool heap_is_the_sanitizers = false;
#endif

}  // namespace hosts_testing
