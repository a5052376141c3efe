#include "base/failure.h"

#include <cerrno>
#include <cstring>

#include "base/shown_path.h"
#include "base/system/signals.h"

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

}  // namespace talvenmark
