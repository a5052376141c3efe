// Feeds arbitrary bytes to the line reader as a file: it must either hand
// out lines that keep the line rule or fail with a Failure, never crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_file.h"
#include "run/failure.h"
#include "run/text_line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = talvenmark::fuzzing::inputFile(data, size);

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
