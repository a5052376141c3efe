#include "base/failure.h"

#include <windows.h>

#include <string>

namespace talvenmark {

void failFromLastError(std::string action, std::string path) {
  DWORD error = GetLastError();
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  // The system's sentences end in a full stop and CR LF; the stderr line has
  // its own end.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.')) --length;
  std::string reason = length > 0 ? std::string(text, length) : "Windows error " + std::to_string(error);
  throw Failure(std::move(action), std::move(path), std::move(reason));
}

}  // namespace talvenmark
