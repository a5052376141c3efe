#pragma once

#include <stdexcept>
#include <string>

namespace talvenmark {

// The one exception of the program: a file that will not open, a user base
// cut short, a computation that fails all end up as a Failure, caught only
// in the failure trap of the run sequence.
class Failure : public std::runtime_error {
 public:
  // - action: what failed ("cannot open");
  // - path: the file it concerns, empty for a computation;
  // - reason: the system's own words.
  // what() is "<action> <path>: <reason>", the path's control bytes as \xHH.
  Failure(std::string action, std::string path, std::string reason);

  const std::string& action() const { return action_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string action_;
  std::string path_;
  std::string reason_;
};

// Throws the Failure of `action` on `path` for the current errno: for EINTR
// from a signal that ends the run, failIfInterrupted()'s; otherwise one
// whose reason is errno's text.
[[noreturn]] void failFromErrno(std::string action, std::string path);

}  // namespace talvenmark
