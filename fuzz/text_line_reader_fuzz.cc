// Feeds arbitrary bytes to the line reader as a file: it must either hand
// out lines that keep the line rule or fail with a Failure, never crash.
// Stepping over lines gives the lines reading gives, and the same Failure,
// also when the file is read ahead by helper threads; so do groups of lines
// worked by the helpers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/thread_pool.h"
#include "input_file.h"
#include "lines/read_ahead_helpers.h"
#include "lines/text_line_reader.h"
#include "support/grouped_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = talvenmark::fuzzing::inputFile(data, size);

  std::vector<std::string> lines;
  bool failed = false;
  talvenmark::TextLineReader reader(path);
  try {
    while (!reader.atEnd()) {
      std::string_view line = reader.readLine();
      lines.emplace_back(line);
      if (line.size() > talvenmark::TextLineReader::maxLineLength) std::abort();
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\0' || line[i] == '\x1A') std::abort();
        // A CR stays in a line only right after an LF.
        if (line[i] == '\r' && (i == 0 || line[i - 1] != '\n')) std::abort();
      }
    }
  } catch (const talvenmark::Failure&) {
    failed = true;
  }

  // Runs of 1 to 20 lines stepped over, each followed by a line read, by
  // the reader alone or with one to three helpers.
  const int skip = size == 0 ? 1 : 1 + data[0] % 20;
  const int helpers = size == 0 ? 0 : data[0] / 32 % 4;
  talvenmark::ThreadPool threads(helpers);
  talvenmark::ReadAheadHelpers readAhead(threads, 0);
  talvenmark::TextLineReader skipping(path, &readAhead);
  std::size_t at = 0;
  bool skipFailed = false;
  try {
    while (!skipping.atEnd()) {
      skipping.skipLines(skip);
      at += skip;
      const std::string_view line = skipping.readLine();
      if (at >= lines.size() || line != lines[at]) std::abort();
      ++at;
    }
  } catch (const talvenmark::Failure&) {
    skipFailed = true;
  }
  // Stepping over fails where reading fails, or where a run reaches past the
  // last line.
  if (skipFailed != (failed || lines.size() % (skip + 1) != 0)) std::abort();

  // Groups of 1 to 14 lines, worked by one to three helpers where they can.
  const talvenmark::support::GroupedRead grouped =
      talvenmark::support::readInGroups(path, 1 + helpers % 3, 1 + skip % 14);
  if (grouped.failed != failed || grouped.lines != lines) std::abort();
  return 0;
}
