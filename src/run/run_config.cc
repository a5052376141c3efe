#include "run/run_config.h"

#include "lines/text_line_reader.h"

namespace talvenmark {

RunConfig readConfig() {
  // Whatever editor wrote it: a path never holds a line feed, so an LF
  // alone ends a line here without changing what any key says.
  TextLineReader reader(std::string(configFileName), TextLineReader::LineEnds::atCrOrLf);
  for (int skipped = 1; skipped <= 4; ++skipped) reader.readLine();
  RunConfig config;
  config.dataDirectory = reader.readLine();
  config.bulletinBase = reader.readLine();
  // The slash is added whatever separator the directory uses; the host's file
  // system takes either, and a trailing separator is passed on as it is.
  config.userBasePath = config.dataDirectory + "/USER.DAT";
  return config;
}

}  // namespace talvenmark
