#include "run/check.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shown_path.h"
#include "base/system/directory.h"
#include "base/system/process.h"
#include "bulletin/bulletin_pair.h"
#include "bulletin/output_file.h"
#include "console/console.h"
#include "run/command_tail.h"
#include "run/failure_line.h"
#include "run/run_config.h"
#include "run/run_warnings.h"
#include "run/section_table.h"
#include "run/standalone_option.h"
#include "sections/ranking_file.h"
#include "userbase/record_walk.h"
#include "userbase/user_base.h"
#include "userbase/user_base_diagnosis.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace fs = std::filesystem;

namespace {

// Falls back to the bare file name when the current directory cannot be told: the error_code
// overload reports that instead of throwing, so the check goes on.
std::string keyFilePath() {
  std::error_code unknown;
  const fs::path here = fs::current_path(unknown);
  return unknown ? std::string(configFileName) : (here / configFileName).string();
}

// Any kind but none and link is worded as a regular file, so a target a run could not replace must
// have been refused before this is called.
std::string bulletinLine(const std::string& bulletin, EntryKind standing) {
  const char* what = standing == EntryKind::none   ? "no file yet; a run makes it"
                     : standing == EntryKind::link ? "a symbolic link; a run replaces the link, not what it points to"
                                                   : "a regular file; a run replaces it";
  return "bulletin " + shownPath(bulletin) + ": " + what;
}

std::string lockLine(const PairTargets& targets) {
  using State = DirectoryLock::State;
  const std::string what =
      targets.lock == State::missing ? "no file yet; a run makes it, for the bulletins' writers alone"
      : targets.lock == State::busy  ? "held by another process right now; a run waits for it " +
                                          std::to_string(ReplacementLock::patience.count()) + " seconds at most"
      : targets.lock == State::held ? "free; a run takes it while it replaces the pair"
                                    : "cannot be had; the warning below says why";
  return "lock " + shownPath(targets.lockPath) + ": " + what;
}

// What the walk of every section finds: its records, and the first one's
// name, which no top-ten list shows.
struct UserRecords {
  std::size_t count = 0;
  std::optional<std::string> firstName;
  void clear() { *this = {}; }
};

// The second function adds up partial results. Only the one that met the first record carries a
// name, so a part without one must not overwrite it: parts of 2 and 1 records give 3 and keep the
// name.
UserRecords walkRecords(const UserBase& userBase) {
  UserRecords all;
  walkUserBase<UserRecords>(
      userBase, {userNameField.line},
      [](const RecordLines& record, UserRecords& records) {
        ++records.count;
        if (record.first()) records.firstName = copyUserName(record.line(userNameField.line));
      },
      [&all](const UserRecords& records) {
        all.count += records.count;
        if (records.firstName) all.firstName = records.firstName;
      });
  return all;
}

// A value of quendril.key or a path made of one, quoted, so that a blank
// at its end shows.
std::string inQuotes(std::string_view value) { return "\"" + shownPath(value) + "\""; }

// The switches `tail` selects as typed, blanks between them only.
std::string typedSwitches(const CommandTail& tail) {
  std::string switches = selectedSwitches(tail);
  if (!switches.empty()) switches.pop_back();
  return switches;
}

// Whose rights the check judged by, and for which run.
std::string checkedRunLine(const CommandTail& tail, bool everySection, const Account& account) {
  std::string run = everySection ? "every section, " + switchRange() : typedSwitches(tail);
  if (run.empty()) run = "no section";
  return "checked: a run of " + run + ", as " + shownPath(account.name);
}

// What a look at the user base tells, with `records` where the walk read it.
std::string userBaseLine(const std::string& path, const UserBaseDiagnosis& look,
                         std::optional<std::size_t> records = std::nullopt) {
  std::string line = "user base " + inQuotes(path) + ": " + look.size;
  if (records) line += ", " + groupedDigits(*records) + (*records == 1 ? " record" : " records");
  return look.lineEnds.empty() ? line : line + ", lines ending in " + look.lineEnds;
}

// The walk of a run, and where it fails to read the user base, what a look
// at the file finds, before the run's own line.
UserRecords walkAndExplain(Console& console, const std::string& path) {
  const UserBase userBase(path);
  try {
    return walkRecords(userBase);
  } catch (const Failure& failure) {
    if (failure.action() == "cannot read") {
      const UserBaseDiagnosis look = diagnoseUserBase(path, true);
      console.writeLine(userBaseLine(path, look));
      if (!look.finding.empty()) console.writeLine("found in it: " + look.finding);
      for (const std::string& detail : look.details) console.writeLine(detail);
    }
    throw;
  }
}

// As root a check passes where the board's own account may fail: where the
// bulletins or their directory belong to another account, the line that
// names it and the command that checks as it.
std::optional<std::string> otherOwnerLine(const std::string& bulletinBase, const CommandTail& tail, bool everySection) {
  const std::string directory = splitPath(bulletinBase).directory;
  const struct {
    std::string path;
    std::string_view what;
  } owned[] = {
      {bulletinBase + ".ANS", "the bulletins belong"},
      {bulletinBase + ".ASC", "the bulletins belong"},
      {directory, "the bulletin directory belongs"},
  };
  for (const auto& entry : owned) {
    Account owner;
    if (!ownerOf(entry.path, owner) || owner.root) continue;
    std::string command = "sudo -u " + shownPath(owner.name) + " talvenmark-stats --check";
    if (!everySection && selectsAnySection(tail)) command += ' ' + typedSwitches(tail);
    return std::string(entry.what) + " to " + shownPath(owner.name) + ", and root may write where " +
           shownPath(owner.name) + " may not: check as " + shownPath(owner.name) + " too, " + command;
  }
  return std::nullopt;
}

}  // namespace

int runCheck(Console& console, std::ostream& diagnostics, const CommandTail& given) {
  const bool everySection = holdsOnlyStandaloneOptions(given);
  const CommandTail tail = everySection ? tailOfEverySection() : given;
  const Account account = effectiveAccount();
  console.writeLine(checkedRunLine(tail, everySection, account));
  std::vector<std::string> warnings = commandLineWarnings(tail);
  try {
    // In the order the run meets them, so that the first failure is the run's.
    const RunConfig config = readConfig();
    console.writeLine("key file: " + inQuotes(keyFilePath()));
    console.writeLine("line 5, the user base's directory: " + inQuotes(config.dataDirectory));
    console.writeLine("line 6, the bulletins' base: " + inQuotes(config.bulletinBase));

    // The checks that opening the pair makes, and nothing that it writes.
    const PairTargets targets = checkBulletinPair(config.bulletinBase);
    const std::string directory = splitPath(config.bulletinBase).directory;
    console.writeLine("bulletin directory: " + (directory.empty() ? "the current one" : shownPath(directory)) +
                      "; a run may write in it");
    console.writeLine(bulletinLine(config.bulletinBase + ".ANS", targets.ansi));
    console.writeLine(bulletinLine(config.bulletinBase + ".ASC", targets.plain));
    console.writeLine(lockLine(targets));
    if (!targets.lockWarning.empty()) warnings.push_back(targets.lockWarning);

    // Before the user base, as the run checks it before any section.
    const std::string workFile(rankingFilePath);
    const bool ranks = ranksUsers(tail);
    if (ranks) OutputFile::checkOverwrite(workFile);

    if (selectsAnySection(tail)) {
      const UserRecords records = walkAndExplain(console, config.userBasePath);
      console.writeLine(userBaseLine(config.userBasePath, diagnoseUserBase(config.userBasePath, false), records.count));
      std::string name = records.firstName.value_or("");
      name.erase(name.find_last_not_of(' ') + 1);
      console.writeLine("first record: \"" + name + "\", the sysop's, left out of every top-ten list");
    } else {
      console.writeLine("user base " + inQuotes(config.userBasePath) + ": not read, as no section is selected");
    }

    if (ranks) console.writeLine("work file " + workFile + " of the top-ten lists: a run may write it");

    if (account.root) {
      if (auto line = otherOwnerLine(config.bulletinBase, tail, everySection)) console.writeLine(*line);
    }
    if (auto warning = bulletinBaseWarning(config.bulletinBase)) warnings.push_back(*warning);
  } catch (const std::exception&) {
    writeFailureLine(diagnostics);
    return 1;
  }
  for (const std::string& warning : warnings) console.writeLine(warningLine(warning));
  return 0;
}

}  // namespace talvenmark
