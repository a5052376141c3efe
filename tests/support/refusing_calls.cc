// Loaded into the program under test (LD_PRELOAD), it makes the calls that
// TALVENMARK_REFUSE names fail, the way a file system or a kernel that
// cannot do them fails them, and passes every other call on. The variable
// holds rules separated by commas, each a call's name, optionally "@" and
// the last name of the path it works on (the new name, for a rename or a
// link), then "=" and the errno to fail with, or "signal" and a signal's
// number, which the call raises before it is passed on:
//   TALVENMARK_REFUSE=renameat2=22,linkat=1,renameat@STATS.ASC=5,flock=37,fchmod=5,unlinkat=1
//   TALVENMARK_REFUSE=renameat2@STATS.ANS=signal15
#include <dlfcn.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view lastName(const char* path) {
  std::string_view whole = path;
  const std::size_t slash = whole.find_last_of('/');
  return slash == std::string_view::npos ? whole : whole.substr(slash + 1);
}

// The errno that the rules give `call` on `path` (nullptr: any), or 0; a
// signal that they give it is raised here, and the call passed on.
int refusal(std::string_view call, const char* path) {
  const char* rules = std::getenv("TALVENMARK_REFUSE");
  if (rules == nullptr) return 0;
  std::string_view rest = rules;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view rule = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t equals = rule.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view who = rule.substr(0, equals);
    const std::size_t at = who.find('@');
    if (who.substr(0, at) != call) continue;
    if (at != std::string_view::npos && (path == nullptr || who.substr(at + 1) != lastName(path))) continue;
    const std::string_view given = rule.substr(equals + 1);
    if (given.starts_with("signal")) {
      std::raise(std::atoi(std::string(given.substr(6)).c_str()));
      return 0;
    }
    return std::atoi(std::string(given).c_str());
  }
  return 0;
}

// The call `name` failed as the rules say for `path`, or else passed on
// with `arguments`.
template <typename... Arguments>
int refusedOrPassedOn(const char* name, const char* path, Arguments... arguments) {
  if (int error = refusal(name, path)) {
    errno = error;
    return -1;
  }
  return reinterpret_cast<int (*)(Arguments...)>(::dlsym(RTLD_NEXT, name))(arguments...);
}

}  // namespace

extern "C" {

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  return refusedOrPassedOn("renameat", to, fromDirectory, from, toDirectory, to);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned flags) {
  return refusedOrPassedOn("renameat2", to, fromDirectory, from, toDirectory, to, flags);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  return refusedOrPassedOn("linkat", to, fromDirectory, from, toDirectory, to, flags);
}

int unlinkat(int directory, const char* name, int flags) {
  return refusedOrPassedOn("unlinkat", name, directory, name, flags);
}

int fchmod(int fd, mode_t mode) { return refusedOrPassedOn("fchmod", nullptr, fd, mode); }

int flock(int fd, int operation) { return refusedOrPassedOn("flock", nullptr, fd, operation); }

}  // extern "C"
