#include "userbase/user_record.h"

#include <array>

namespace talvenmark {

namespace {

// What each byte becomes. A table rather than a test: names are half ETX
// padding, and a branch on every character would guess wrong half the time.
constexpr auto cleanBytes = [] {
  std::array<char, 256> clean{};
  for (int code = 0; code < 256; ++code) {
    clean[code] = code < 32 || code == 127 ? ' ' : static_cast<char>(code);
  }
  return clean;
}();

}  // namespace

std::string blankControls(std::string_view text) {
  std::string clean;
  blankControls(text, clean);
  return clean;
}

void blankControls(std::string_view text, std::string& clean) {
  clean.resize(text.size());
  char* out = clean.data();
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = cleanBytes[static_cast<unsigned char>(text[i])];
}

}  // namespace talvenmark
