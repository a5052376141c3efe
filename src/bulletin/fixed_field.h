#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenmark {

// `text` as a field of exactly `width` characters: cut after `width`, or
// left-justified and padded with blanks. The padding is part of the field and
// is written out with it.
std::string fitField(std::string_view text, std::size_t width);
// `field` made into a field of `width` characters where it stands.
inline void fitField(std::string& field, std::size_t width) { field.resize(width, ' '); }

// The field of `width` characters at `field`, of which the first `used` are
// set: the rest padded with blanks.
inline void padField(char* field, std::size_t used, std::size_t width) {
  for (std::size_t at = used; at < width; ++at) field[at] = ' ';
}

}  // namespace talvenmark
