/*
 * Takes whichever separator comes last: C:STATS gives 2, C:\BBS\STATS gives 7.
 */
#include "base/path_name.h"

namespace talvenmark {

std::size_t nameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace talvenmark
