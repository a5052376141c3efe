#include "base/system/path_name.h"

namespace talvenmark {

PathParts splitPath(std::string_view path) {
  const std::size_t start = path.find_last_of('/') + 1;  // 0 where there is none
  return {std::string(path.substr(0, start)), std::string(path.substr(start))};
}

}  // namespace talvenmark
