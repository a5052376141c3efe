/*
 * Names the account as Windows gives it, with a fixed text where that call fails.
 */
#include "base/system/account.h"

#include <windows.h>

namespace talvenmark {

Account effectiveAccount() {
  char name[256 + 1];
  DWORD size = sizeof name;
  return {GetUserNameA(name, &size) ? std::string(name) : std::string("this account"), false};
}

bool ownerOf(const std::string&, Account&) { return false; }

}  // namespace talvenmark
