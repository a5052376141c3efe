/*
 * Searches back for the last slash: "/bbs/STATS" gives 5, and "STATS/" gives 6, its length.
 */
#include "base/path_name.h"

namespace talvenmark {

std::size_t nameStart(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace talvenmark
