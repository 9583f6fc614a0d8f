/*
 * Words the message that sets a request's size against the limit, in octets.
 */
#include "hosts_ipc/size.hpp"

#include <fmt/format.h>

namespace hosts_ipc {

std::string request_size_text(std::size_t octets, std::size_t limit) {
  return fmt::format("the request is {} octets and the limit is {}", octets, limit);
}

}  // namespace hosts_ipc
