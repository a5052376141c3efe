// Feeds arbitrary bytes to the line reader as a file: it must either hand
// out lines that keep the line rule or fail with a Failure, never crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "run/failure.h"
#include "run/text_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char pattern[] = "/tmp/talvenmark-fuzz-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  talvenmark::TextLineReader reader(path);
  try {
    while (!reader.textAtEnd()) {
      std::string_view line = reader.readTextLine();
      if (line.size() > talvenmark::TextLineReader::maxLineLength) std::abort();
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\0' || line[i] == '\x1A') std::abort();
        // A CR stays in a line only right after an LF.
        if (line[i] == '\r' && (i == 0 || line[i - 1] != '\n')) std::abort();
      }
    }
  } catch (const talvenmark::Failure&) {
  }
  return 0;
}
