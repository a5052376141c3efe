#include "run/run_sequence.h"

#include <ostream>

#include "bulletin/bulletin_header.h"
#include "bulletin/bulletin_pair.h"
#include "run/command_tail.h"
#include "console/console.h"
#include "run/console_screens.h"
#include "base/date.h"
#include "base/failure.h"
#include "run/run_config.h"
#include "sections/section_context.h"
#include "run/section_table.h"
#include "userbase/user_base.h"

namespace talvenmark {

namespace {

constexpr std::string_view genderSelector = "/11 ";

void runSections(const CommandTail& tail, Console& console, const Date& today) {
  drawConsoleFrame(console);
  const RunConfig config = readConfig();
  BulletinPair bulletins(config.bulletinBase);
  writeBulletinHeader(bulletins);

  const UserBase userBase(config.userBasePath);
  SectionContext context{console, bulletins, userBase, today};
  for (const SectionSwitch& section : sectionTable) {
    if (section.procedure != nullptr && tail.selects(section.selector)) section.procedure(context);
  }

  // Only a complete pair replaces the bulletins the callers see now.
  bulletins.commit();

  if (tail.selects(genderSelector)) {
    console.setColours(28, 0);
    console.clearWindow();
    console.setColours(7, 0);
  } else {
    console.clearWindow();
  }
}

}  // namespace

int runSequence(const CommandTail& tail, Console& console, const Date& today, std::ostream& diagnostics) {
  // The failure trap: every failure of the run comes here, and only here.
  try {
    console.setColours(7, 0);
    console.clearWindow();
    if (tail.empty()) {
      showUsageScreen(console);
    } else {
      runSections(tail, console, today);
    }
  } catch (const Failure& failure) {
    showFailureScreen(console);
    console.restore();
    diagnostics << "talvenmark-stats: " << failure.what() << std::endl;
    return 1;
  }
  console.restore();
  return 0;
}

}  // namespace talvenmark
