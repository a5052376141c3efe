#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenmark {

// `text` as a field of exactly `width` characters: cut after `width`, or
// left-justified and padded with blanks. The padding is part of the field and
// is written out with it.
std::string fitField(std::string_view text, std::size_t width);

}  // namespace talvenmark
