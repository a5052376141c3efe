#pragma once

#include <string>
#include <string_view>

namespace talvenmark {

// The configuration file, looked up in the current directory.
inline constexpr std::string_view configFileName = "quendril.key";

// Where the host keeps its user base and where the bulletins go. Both values
// are lines 5 and 6 of the configuration file exactly as they stand: not
// trimmed, not checked, passed on to the file system unchanged.
struct RunConfig {
  std::string dataDirectory;
  std::string bulletinBase;
  std::string userBasePath;  // dataDirectory + "/USER.DAT"
};

// Reads lines 1 to 6 of the configuration file and nothing after them.
RunConfig readConfig();

}  // namespace talvenmark
