/*
 * Looks up user ids in the password database, for the process and for an entry's owner.
 */
#include "base/system/account.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace talvenmark {

namespace {

Account accountOf(uid_t id) {
  std::vector<char> buffer(16 * 1024);
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r gives 0 for an id without an entry too, so `found` decides.
  const bool named = ::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr;
  return {named ? std::string(found->pw_name) : "uid " + std::to_string(id), id == 0};
}

}  // namespace

Account effectiveAccount() { return accountOf(::geteuid()); }

bool ownerOf(const std::string& path, Account& owner) {
  struct stat entry;
  // An empty path stands for the current directory.
  if (::lstat(path.empty() ? "." : path.c_str(), &entry) != 0) return false;
  owner = accountOf(entry.st_uid);
  return true;
}

}  // namespace talvenmark
