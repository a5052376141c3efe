#include "base/failure.h"

#include <cerrno>
#include <cstring>

#include "base/interruption.h"
#include "base/shown_path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvenmark {

namespace {

std::string describe(const std::string& action, const std::string& path, const std::string& reason) {
  std::string text = action;
  if (!path.empty()) {
    text += ' ';
    text += shownPathOnStandardError(path);
  }
  return text + ": " + reason;
}

}  // namespace

Failure::Failure(std::string action, std::string path, std::string reason)
    : std::runtime_error(describe(action, path, reason)),
      action_(std::move(action)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

void failFromErrno(std::string action, std::string path) {
  int error = errno;
  // Cut short by a signal that ends the run: the run was stopped, whatever
  // the call was.
  if (error == EINTR) failIfInterrupted();
  throw Failure(std::move(action), std::move(path), std::strerror(error));
}

#ifdef _WIN32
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
#endif

}  // namespace talvenmark
