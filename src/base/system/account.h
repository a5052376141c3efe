#pragma once

#include <string>

namespace talvenmark {

// The accounts of the system, as the operator knows them by name.

// The account whose rights the process has: its effective user, which the
// system judges every open by.
struct Account {
  // "bbs"; "uid 1234" for an id without a name.
  std::string name;
  // Whether it may do what any account may (root). Never on Windows.
  bool root = false;
};
Account effectiveAccount();

// The account that owns the entry `path` names, the entry itself where it is
// a symbolic link; false where it cannot be told (nothing there, Windows,
// which keeps no owner this program reads).
bool ownerOf(const std::string& path, Account& owner);

}  // namespace talvenmark
