#include "fields/control_blanking.h"

#include <array>

#include "fields/sixteen_bytes.h"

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
  std::string clean(text.size(), ' ');
  blankControls(text, clean.data());
  return clean;
}

void blankControls(std::string_view text, char* clean) {
#ifdef __x86_64__
  // A text of 16 characters or more: 16 at a time, the last 16 overlapping
  // the ones before, which blanking twice does not change.
  if (text.size() >= 16) {
    for (std::size_t at = 0; at + 16 < text.size(); at += 16) {
      store16(clean + at, blankedControls(load16(text.data() + at)));
    }
    store16(clean + text.size() - 16, blankedControls(load16(text.data() + text.size() - 16)));
    return;
  }
#endif
  blankControlsPortably(text, clean);
}

void blankControlsPortably(std::string_view text, char* clean) {
  for (std::size_t i = 0; i < text.size(); ++i) clean[i] = cleanBytes[static_cast<unsigned char>(text[i])];
}

}  // namespace talvenmark
