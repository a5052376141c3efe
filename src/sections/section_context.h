#pragma once

#include "base/system/date.h"

namespace talvenmark {

class BulletinPair;
class Console;
class UserBase;

// What a section is given: the console, the open bulletin pair with its
// header written, the user base it walks, and today's date.
struct SectionContext {
  Console& console;
  BulletinPair& bulletins;
  const UserBase& userBase;
  Date today;
};

}  // namespace talvenmark
