#include "run/run_config.h"

#include "lines/text_line_reader.h"

namespace talvenmark {

RunConfig readConfig() {
  TextLineReader reader{std::string(configFileName)};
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
