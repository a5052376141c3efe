#include "run/run_sequence.h"

#include <exception>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/shown_path.h"
#include "base/system/date.h"
#include "base/system/directory.h"
#include "base/thread_pool.h"
#include "bulletin/bulletin_header.h"
#include "bulletin/bulletin_pair.h"
#include "bulletin/output_file.h"
#include "console/console.h"
#include "lines/read_ahead_helpers.h"
#include "run/command_tail.h"
#include "run/console_screens.h"
#include "run/failure_line.h"
#include "run/run_config.h"
#include "run/run_warnings.h"
#include "run/section_table.h"
#include "sections/ranking_file.h"
#include "sections/section_context.h"
#include "userbase/user_base.h"

namespace talvenmark {

namespace {

// The line below the frame after a good run: the bulletins by their full path
// once, then the plain one by its name alone, as it sits beside the other.
std::string bulletinsWrittenLine(const std::string& bulletinBase) {
  return "talvenmark-stats: wrote " + shownPath(bulletinBase) + ".ANS and " + shownPath(splitPath(bulletinBase).name) +
         ".ASC";
}

// What a good run leaves for the operator once the console is restored.
struct RunEnd {
  std::string belowFrame;
  std::vector<std::string> warnings;
  // What the bulletin pair said as it was opened and replaced, line by line.
  std::string pairNotes;
};

RunEnd runSections(const CommandTail& tail, Console& console, const Date& today) {
  RunEnd end;
  end.warnings = commandLineWarnings(tail);
  drawConsoleFrame(console);
  const RunConfig config = readConfig();
  // Kept until the console is restored, as the warnings are; a failed run
  // says only what failed.
  std::ostringstream pairNotes;
  BulletinPair bulletins(config.bulletinBase, pairNotes);
  writeBulletinHeader(bulletins);
  // What stands at the top-ten lists' work file fails the run now, not
  // after the sections before them.
  if (ranksUsers(tail)) OutputFile::checkOverwrite(std::string(rankingFilePath));

  ThreadPool readAheadThreads(ReadAheadHelpers::forThisMachine());
  const UserBase userBase(config.userBasePath, std::make_unique<ReadAheadHelpers>(readAheadThreads));
  SectionContext context{console, bulletins, userBase, today};
  bool ownColoursAtEnd = false;
  for (const SectionSwitch& section : sectionTable) {
    if (!tail.selects(section.selector)) continue;
    section.procedure(context);
    ownColoursAtEnd = ownColoursAtEnd || section.endsRunInOwnColours;
  }
  if (auto warning = bulletinBaseWarning(config.bulletinBase)) end.warnings.push_back(*warning);

  // Only a complete pair replaces the bulletins the callers see now.
  bulletins.commit();
  end.pairNotes = pairNotes.str();

  if (ownColoursAtEnd) {
    console.setColours(28, 0);
    console.clearWindow();
    console.setColours(7, 0);
  } else {
    console.clearWindow();
  }
  end.belowFrame = bulletinsWrittenLine(config.bulletinBase);
  return end;
}

}  // namespace

int runSequence(const CommandTail& tail, Console& console, const Date& today, std::ostream& diagnostics) {
  RunEnd end;
  // The failure trap: every failure of the run comes here, and only here. A
  // std::exception of the library (memory that ran out) is one as well.
  try {
    console.setColours(7, 0);
    console.clearWindow();
    if (tail.empty()) {
      showUsageScreen(console);
    } else {
      end = runSections(tail, console, today);
    }
  } catch (const std::exception&) {
    showFailureScreen(console);
    console.restore();
    writeFailureLine(diagnostics);
    return 1;
  }
  console.restore();
  if (!end.belowFrame.empty()) console.writeBelowFrame(end.belowFrame);
  diagnostics << end.pairNotes;
  writeWarnings(diagnostics, end.warnings);
  return 0;
}

}  // namespace talvenmark
