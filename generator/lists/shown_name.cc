/*
 * Builds the bounded, masked copy of a name once, in the constructor.
 */
#include "generator/lists/shown_name.h"

#include <algorithm>

namespace vexal {

ShownName::ShownName(std::string_view name) {
  // Without a NUL, find returns npos and substr keeps the whole name.
  size_ = std::min(name.substr(0, name.find('\0')).size(), kNameShownBytes);
  for (std::size_t i = 0; i < size_; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    bytes_[i] = (c >= 0x01 && c <= 0x1F) || c == 0x7F ? '?' : name[i];
  }
  bytes_[size_] = '\0';
}

}  // namespace vexal
