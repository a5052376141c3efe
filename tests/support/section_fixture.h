#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "base/system/date.h"
#include "support/bulletin_text.h"
#include "support/recording_console.h"
#include "support/temp_dir.h"

namespace talvenmark::support {

// One user record of fourteen lines: the lines given by their number, every
// other line "line <number>".
std::string userRecord(std::initializer_list<std::pair<int, std::string_view>> lines);

// What a section added to each bulletin, after the seven header lines.
struct Bulletins {
  std::string ansi;
  std::string plain;
};

// A board in a fresh current directory, its quendril.key naming data/ for
// USER.DAT and STATS for the bulletins; the run goes through the whole run
// sequence with a recording console.
class SectionTest : public ::testing::Test {
 protected:
  SectionTest();

  // Runs `tail` on `userBase`; the bulletins are empty when the run failed.
  Bulletins runSections(std::string_view tail, const std::string& userBase, Date today = {2026, 12, 22});

  TempDir dir_;
  ScopedCurrentDirectory here_;
  RecordingConsole console_;
  int status_ = -1;
};

}  // namespace talvenmark::support
