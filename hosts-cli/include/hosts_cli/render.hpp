#pragma once

#include <string>
#include <vector>

#include "hosts_cli/outcome.hpp"

namespace hosts_cli::render {

// One text per row; with colour on, green and red rows are wrapped in their
// terminal colour sequences.
std::vector<std::string> render(const std::vector<outcome::Row>& rows, bool colour);

// The same texts, each with its line end, appended to one text.
void render_lines(const std::vector<outcome::Row>& rows, bool colour, std::string& out);

}  // namespace hosts_cli::render
