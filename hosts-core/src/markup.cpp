#include "hosts_core/markup.hpp"

namespace hosts_core::markup {

bool impersonates_markup(std::string_view text) {
  return text.find(opening_marker) != std::string_view::npos ||
         text.find(closing_marker) != std::string_view::npos || text.starts_with(set_header_prefix) ||
         text.starts_with(switched_off_prefix);
}

}  // namespace hosts_core::markup
