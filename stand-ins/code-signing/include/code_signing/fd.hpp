#pragma once
// A file descriptor that is closed when its owner goes away.

#include "hosts_base/io.hpp"

namespace code_signing {

using UniqueFd = hosts_base::Fd;

}  // namespace code_signing
