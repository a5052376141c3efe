#pragma once

#include <string>
#include <vector>

#include "run/section_table.h"

namespace talvenmark::support {

// Every switch of the section table, each an argument of a command line, in
// the order the sections run: a new section is in every test that runs them
// all by its row alone.
inline std::vector<std::string> everySwitch() {
  std::vector<std::string> switches;
  for (const SectionSwitch& section : sectionTable) switches.emplace_back(section.typed());
  return switches;
}

// The switches from the first to the last, as the program's lines name
// them: "/1 to /11".
inline std::string everySwitchFromTo() { return everySwitch().front() + " to " + everySwitch().back(); }

}  // namespace talvenmark::support
