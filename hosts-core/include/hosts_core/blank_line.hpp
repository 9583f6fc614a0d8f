#pragma once
// When a set's line is blank: empty or only Unicode white space. A blank
// line writes nothing worth having, so switching its set on leaves it off,
// a new one starts off, the editor warns when one is on, and the panel
// neither lists nor counts it.

#include <string_view>

#include "hosts_base/text.hpp"

namespace hosts_core::block {

inline bool is_blank(std::string_view text) {
  // Every white-space character starts with a control byte, a space or a
  // byte above ASCII, so a line that starts with any other ASCII character
  // is not blank; the usual hosts line is decided without trimming.
  const auto first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
  if (first > 0x20 && first < 0x7f) return false;
  return hosts_base::trim_white_space(text).empty();
}

}  // namespace hosts_core::block
