#include "base/shown_path.h"

namespace talvenmark {

std::string shownPath(std::string_view path) {
  constexpr char digits[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(path.size());
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace talvenmark
