#include "support/board.h"

namespace talvenmark::testing {

void makeBoard(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory / "data");
  std::filesystem::create_directories(directory / "text");
  writeFile((directory / "quendril.key").string(), "1\r\n2\r\n3\r\n4\r\ndata\r\ntext/STATS\r\n");
}

}  // namespace talvenmark::testing
