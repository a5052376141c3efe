#pragma once

#include <stdexcept>
#include <string>

namespace talvenmark {

// The one exception of the program. Whatever goes wrong, a file that will not
// open, a user base cut short, a computation that fails, ends up as a Failure
// and travels to the failure trap of the run sequence, the only catch.
class Failure : public std::runtime_error {
 public:
  // `action` says what failed ("cannot open"), `path` the file it concerns
  // (empty for a computation), `reason` the system's own words. what() is
  // "<action> <path>: <reason>", the path's control bytes shown as \xHH.
  Failure(std::string action, std::string path, std::string reason);

  const std::string& action() const { return action_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string action_;
  std::string path_;
  std::string reason_;
};

// Throws a Failure whose reason is the text of the current errno; for EINTR
// from a signal that ends the run, the Failure of failIfInterrupted().
[[noreturn]] void failFromErrno(std::string action, std::string path);

// Throws a Failure whose reason is the text of GetLastError(), for the calls
// of the Windows API itself, which leave errno alone. Windows only: the
// Windows build alone defines it (failure_win32.cc).
[[noreturn]] void failFromLastError(std::string action, std::string path);

}  // namespace talvenmark
