#include "hosts_core/markup.hpp"

namespace hosts_core::markup {

static_assert(opening_marker.starts_with('#') && closing_marker.starts_with('#') &&
              set_header_prefix.starts_with('#') && switched_off_prefix.starts_with('#'));

bool impersonates_markup(std::string_view text) {
  // Every marker and prefix begins with '#', so a text without one is never markup.
  if (text.find('#') == std::string_view::npos) return false;
  return text.find(opening_marker) != std::string_view::npos ||
         text.find(closing_marker) != std::string_view::npos || text.starts_with(set_header_prefix) ||
         text.starts_with(switched_off_prefix);
}

}  // namespace hosts_core::markup
