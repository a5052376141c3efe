/*
 * Builds the exception that carries a failed action, its path and the reason, both joined as one
 * message and as separate parts.
 */
#include "run/failure.h"

#include <cerrno>
#include <cstring>

namespace talvenmark {

namespace {

std::string describe(const std::string& action, const std::string& path, const std::string& reason) {
  std::string text = action;
  if (!path.empty()) text += " " + path;
  return text + ": " + reason;
}

}  // namespace

Failure::Failure(std::string action, std::string path, std::string reason)
    : std::runtime_error(describe(action, path, reason)),
      action_(std::move(action)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

void failFromErrno(std::string action, std::string path) {
  // Saved first, since later calls may change errno.
  int error = errno;
  throw Failure(std::move(action), std::move(path), std::strerror(error));
}

}  // namespace talvenmark
