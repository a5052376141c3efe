#include "run/run_config.h"

#include "base/failure.h"
#include "lines/text_line_reader.h"

namespace talvenmark {

namespace {

// What a key of `lines` lines, fewer than six, lacks.
std::string missingKeyLines(int lines) {
  std::string text = std::string(configFileName) + " has " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
  if (lines == 5) return text + "; line 6 must name the bulletins";
  return text + "; line 5 must name the user base's directory and line 6 the bulletins";
}

// Line `number` of the key; a key that ends before it fails saying what is
// missing, after the reader's own reason.
std::string readKeyLine(TextLineReader& reader, int number) {
  try {
    return std::string(reader.readLine());
  } catch (const Failure& failure) {
    if (!reader.atEnd()) throw;
    throw Failure(failure.action(), failure.path(), failure.reason() + " (" + missingKeyLines(number - 1) + ")");
  }
}

}  // namespace

RunConfig readConfig() {
  // Whatever editor wrote it: a path never holds a line feed, so an LF
  // alone ends a line here without changing what any key says.
  TextLineReader reader(std::string(configFileName), TextLineReader::LineEnds::atCrOrLf);
  for (int skipped = 1; skipped <= 4; ++skipped) readKeyLine(reader, skipped);
  RunConfig config;
  config.dataDirectory = readKeyLine(reader, 5);
  config.bulletinBase = readKeyLine(reader, 6);
  // The slash is added whatever separator the directory uses; the host's file
  // system takes either, and a trailing separator is passed on as it is.
  config.userBasePath = config.dataDirectory + "/USER.DAT";
  return config;
}

}  // namespace talvenmark
