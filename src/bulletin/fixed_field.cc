/*
 * Copies at most `width` bytes, then resizes, so shorter text gains trailing blanks.
 */
#include "bulletin/fixed_field.h"

namespace talvenmark {

std::string fitField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace talvenmark
