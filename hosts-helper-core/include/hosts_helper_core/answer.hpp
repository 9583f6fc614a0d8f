#pragma once
// The helper's answer to a flush request.

#include <expected>
#include <string>

#include "hosts_helper_core/platform.hpp"
#include "hosts_ipc/messages.hpp"

namespace hosts_helper_core::serve {

// Any flush that started its commands is done, whether or not a cache was
// there to drop; a command that could not start refuses the request.
hosts_ipc::Response answer_to(const std::expected<write::Flushed, std::string>& flushed);

}  // namespace hosts_helper_core::serve
