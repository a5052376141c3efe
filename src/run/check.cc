#include "run/check.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path_name.h"
#include "base/shown_path.h"
#include "bulletin/bulletin_pair.h"
#include "bulletin/output_file.h"
#include "console/console.h"
#include "run/failure_line.h"
#include "run/run_config.h"
#include "run/run_warnings.h"
#include "sections/ranking_file.h"
#include "userbase/record_walk.h"
#include "userbase/user_base.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace fs = std::filesystem;

namespace {

std::string keyFilePath() {
  std::error_code unknown;
  const fs::path here = fs::current_path(unknown);
  return unknown ? std::string(configFileName) : (here / configFileName).string();
}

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

// How the first line of `path` ends, which a user base that the walk read
// whole has, as a CR: "CR LF" or "CR alone".
std::string firstLineEnd(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  for (char c; file.get(c);) {
    if (c == '\r') return file.get(c) && c == '\n' ? "CR LF" : "CR alone";
  }
  return "no CR";
}

std::string userBaseLine(const std::string& path, const UserRecords& records) {
  std::error_code unknown;
  // A pipe gave its lines to the walk and has no more to give.
  const bool regular = fs::is_regular_file(path, unknown);
  std::string line = "user base " + shownPath(path) + ": ";
  line += regular ? std::to_string(fs::file_size(path, unknown)) + " bytes, " : "not a regular file, ";
  if (records.count == 0) return line + "no record";
  line += std::to_string(records.count) + (records.count == 1 ? " record" : " records");
  return regular ? line + ", lines ending in " + firstLineEnd(path) : line;
}

}  // namespace

int runCheck(Console& console, std::ostream& diagnostics) {
  std::vector<std::string> warnings;
  try {
    // In the order the run meets them, so that the first failure is the run's.
    const RunConfig config = readConfig();
    console.writeLine("key file: " + shownPath(keyFilePath()));
    console.writeLine("line 5, the user base's directory: " + shownPath(config.dataDirectory));
    console.writeLine("line 6, the bulletins' base: " + shownPath(config.bulletinBase));

    // The checks that opening the pair makes, and nothing that it writes.
    const PairTargets targets = checkBulletinPair(config.bulletinBase);
    const std::string directory = config.bulletinBase.substr(0, nameStart(config.bulletinBase));
    console.writeLine("bulletin directory: " + (directory.empty() ? "the current one" : shownPath(directory)) +
                      "; a run may write in it");
    console.writeLine(bulletinLine(config.bulletinBase + ".ANS", targets.ansi));
    console.writeLine(bulletinLine(config.bulletinBase + ".ASC", targets.plain));
    console.writeLine(lockLine(targets));
    if (!targets.lockWarning.empty()) warnings.push_back(targets.lockWarning);

    // Before the user base, as the run checks it before any section.
    const std::string workFile(rankingFilePath);
    OutputFile::checkOverwrite(workFile);

    const UserBase userBase(config.userBasePath);
    const UserRecords records = walkRecords(userBase);
    console.writeLine(userBaseLine(config.userBasePath, records));
    if (records.firstName) {
      std::string name = *records.firstName;
      name.erase(name.find_last_not_of(' ') + 1);
      console.writeLine("first record: \"" + name + "\", the sysop's, left out of every top-ten list");
    } else {
      warnings.push_back(noUserRecordWarning(config.userBasePath));
    }

    console.writeLine("work file " + workFile + " of the top-ten lists: a run may write it");

    if (auto warning = bulletinBaseWarning(config.bulletinBase)) warnings.push_back(*warning);
  } catch (const std::exception&) {
    writeFailureLine(diagnostics);
    return 1;
  }
  for (const std::string& warning : warnings) console.writeLine(warningLine(warning));
  return 0;
}

}  // namespace talvenmark
