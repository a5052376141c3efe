/*
 * Walks a path from front to back, one byte or one whole UTF-8 character at a time, and copies
 * each piece or writes it as \xHH. Both public functions share this walk and differ only in
 * whether bytes from 0x80 up are examined.
 */
#include "base/shown_path.h"

namespace talvenmark {

namespace {

// The length of the well-formed UTF-8 character that `bytes` begins with,
// its code point in `point`; 0 where it begins with none (a stray or
// overlong form, a surrogate, a character cut short).
std::size_t utf8Character(std::string_view bytes, char32_t& point) {
  // `bytes` must not be empty; shown() calls this only while some path is left.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t least;
  // C0 and C1 could begin only overlong forms, and F5 and above only code points past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each later byte adds six bits: C2 9B gives 0x02, then 0x80 | 0x1B = 0x9B.
    point = (point << 6) | (next & 0x3F);
  }
  // `least` turns away overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

void appendEscaped(std::string& text, std::string_view bytes) {
  constexpr char digits[] = "0123456789abcdef";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
  }
}

std::string shown(std::string_view path, bool eightBitControls) {
  std::string text;
  text.reserve(path.size());
  while (!path.empty()) {
    const auto byte = static_cast<unsigned char>(path[0]);
    std::size_t length = 1;
    bool control = byte < 0x20 || byte == 0x7F;
    if (byte >= 0x80 && eightBitControls) {
      char32_t point = 0;
      const std::size_t character = utf8Character(path, point);
      // Where no character begins, only one byte is taken, so the next is judged by itself: of E2
      // 82, E2 stays and 82 becomes \x82.
      if (character > 0) length = character;
      // A decoded point here is at least 0x80, so one comparison finds the C1 controls.
      control = character > 0 ? point <= 0x9F : byte <= 0x9F;
    }
    if (control) {
      appendEscaped(text, path.substr(0, length));
    } else {
      text.append(path.substr(0, length));
    }
    path.remove_prefix(length);
  }
  return text;
}

}  // namespace

std::string shownPath(std::string_view path) { return shown(path, false); }

std::string shownPathOnStandardError(std::string_view path) { return shown(path, true); }

}  // namespace talvenmark
