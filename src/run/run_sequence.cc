#include "run/run_sequence.h"

#include <exception>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "bulletin/bulletin_header.h"
#include "bulletin/bulletin_pair.h"
#include "run/command_tail.h"
#include "console/console.h"
#include "run/console_screens.h"
#include "base/date.h"
#include "base/failure.h"
#include "base/path_name.h"
#include "base/shown_path.h"
#include "base/thread_pool.h"
#include "lines/read_ahead_helpers.h"
#include "run/run_config.h"
#include "sections/section_context.h"
#include "run/section_table.h"
#include "userbase/user_base.h"

namespace talvenmark {

namespace {

// The line below the frame after a good run: the bulletins by their full path
// once, then the plain one by its name alone, as it sits beside the other.
std::string bulletinsWrittenLine(const std::string& bulletinBase) {
  const std::string base = shownPath(bulletinBase);
  const std::string name = base.substr(nameStart(base));
  return "talvenmark-stats: wrote " + base + ".ANS and " + name + ".ASC";
}

// Returns the line below the frame.
std::string runSections(const CommandTail& tail, Console& console, const Date& today) {
  drawConsoleFrame(console);
  const RunConfig config = readConfig();
  BulletinPair bulletins(config.bulletinBase);
  writeBulletinHeader(bulletins);

  ThreadPool readAheadThreads(ReadAheadHelpers::forThisMachine());
  const UserBase userBase(config.userBasePath, readAheadThreads);
  SectionContext context{console, bulletins, userBase, today};
  for (const SectionSwitch& section : sectionTable) {
    if (tail.selects(section.selector)) section.procedure(context);
  }

  // Only a complete pair replaces the bulletins the callers see now.
  bulletins.commit();

  // The gender section, the last one, ends the run in its own colours.
  if (tail.selects(sectionTable.back().selector)) {
    console.setColours(28, 0);
    console.clearWindow();
    console.setColours(7, 0);
  } else {
    console.clearWindow();
  }
  return bulletinsWrittenLine(config.bulletinBase);
}

int endInFailureTrap(Console& console, std::ostream& diagnostics, std::string_view failure) {
  showFailureScreen(console);
  console.restore();
  diagnostics << "talvenmark-stats: " << failure << std::endl;
  return 1;
}

}  // namespace

int runSequence(const CommandTail& tail, Console& console, const Date& today, std::ostream& diagnostics) {
  std::string belowFrame;
  // The failure trap: every failure of the run comes here, and only here. A
  // std::exception of the library (memory that ran out) is one as well.
  try {
    console.setColours(7, 0);
    console.clearWindow();
    if (tail.empty()) {
      showUsageScreen(console);
    } else {
      belowFrame = runSections(tail, console, today);
    }
  } catch (const Failure& failure) {
    return endInFailureTrap(console, diagnostics, failure.what());
  } catch (const std::bad_alloc&) {
    // What held the memory was let go on the way here; the line asks for none.
    return endInFailureTrap(console, diagnostics, "cannot compute: out of memory");
  } catch (const std::exception& error) {
    return endInFailureTrap(console, diagnostics, std::string("cannot compute: ") + error.what());
  }
  console.restore();
  if (!belowFrame.empty()) console.writeBelowFrame(belowFrame);
  return 0;
}

int runHelp(Console& console) {
  console.setColours(7, 0);
  console.clearWindow();
  showHelpScreen(console);
  console.restore();
  return 0;
}

}  // namespace talvenmark
