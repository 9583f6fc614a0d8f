/*
 * Prints the message as one line on stderr, flushes it and aborts the process.
 */
#include "hosts_base/stop.hpp"

#include <cstdio>
#include <cstdlib>

namespace hosts_base {

void stop(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace hosts_base
