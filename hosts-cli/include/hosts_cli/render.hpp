#pragma once

#include <string>
#include <vector>

#include "hosts_cli/outcome.hpp"

namespace hosts_cli::render {

// One text per row; with colour on, green and red rows are wrapped in their
// terminal colour sequences.
std::vector<std::string> render(const std::vector<outcome::Row>& rows, bool colour);

}  // namespace hosts_cli::render
