/*
 * Checks first, so text that is already UTF-8 skips the conversion.
 */
#include "text.hpp"

#include "hosts_base/text.hpp"

namespace hosts_config {

std::string valid_utf8(std::string text) {
  if (hosts_base::is_utf8(text)) return text;
  return hosts_base::lossy_utf8(text);
}

}  // namespace hosts_config
