#include "bulletin/bulletin_pair.h"

#include <ctime>
#include <ostream>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/path_name.h"
#include "base/shown_path.h"
#include "bulletin/replacement_lock.h"

namespace talvenmark {

namespace {

std::string directoryOf(const std::string& bulletinBase) { return bulletinBase.substr(0, nameStart(bulletinBase)); }

PairTargets checkTargets(const Directory& directory, const std::string& bulletinBase) {
  const std::string name = bulletinBase.substr(nameStart(bulletinBase));
  return {ReplacementFile::checkTarget(directory, name + ".ANS", bulletinBase + ".ANS"),
          ReplacementFile::checkTarget(directory, name + ".ASC", bulletinBase + ".ASC")};
}

// A leftover younger than this may belong to a run still at work.
constexpr std::time_t leftoverAge = 60 * 60;

}  // namespace

PairTargets checkBulletinPair(const std::string& bulletinBase) {
  const Directory directory(directoryOf(bulletinBase));
  return checkTargets(directory, bulletinBase);
}

BulletinPair::BulletinPair(const std::string& bulletinBase, std::ostream& notes)
    : baseName_(bulletinBase.substr(nameStart(bulletinBase))), notes_(notes), directory_(directoryOf(bulletinBase)) {
  const PairTargets targets = checkTargets(directory_, bulletinBase);
  for (const auto& [kind, extension] : {std::pair{targets.ansi, ".ANS"}, std::pair{targets.plain, ".ASC"}}) {
    if (kind != EntryKind::link) continue;
    const std::string shown = shownPathOnStandardError(bulletinBase + extension);
    std::string held;
    const std::string pointed =
        directory_.linkText(baseName_ + extension, held) ? "\"" + shownPathOnStandardError(held) + "\"" : "a file";
    replacedLinks_.push_back("talvenmark-stats: warning: " + shown + " was a symbolic link to " + pointed +
                             ": the new bulletin took the link's place, and the file it pointed to was left as it "
                             "was (to write the bulletins there, point line 6 of quendril.key there)");
  }
  removeLeftovers();
  ansi_.emplace(directory_, baseName_ + ".ANS", bulletinBase + ".ANS");
  plain_.emplace(directory_, baseName_ + ".ASC", bulletinBase + ".ASC");
}

void BulletinPair::removeLeftovers() {
  auto leftovers = [&] {
    const std::time_t before = std::time(nullptr) - leftoverAge;
    std::vector<std::string> found = ReplacementFile::leftovers(directory_, baseName_ + ".ANS", before);
    for (std::string& name : ReplacementFile::leftovers(directory_, baseName_ + ".ASC", before)) {
      found.push_back(std::move(name));
    }
    return found;
  };
  // Most nights there is nothing to remove, and nothing to wait for.
  if (leftovers().empty()) return;
  // Another run may be replacing its pair, its kept file beside it: what is
  // there once the lock is had is what no run still at work needs. Without
  // the lock nothing is removed; commit() says why.
  const ReplacementLock lock(directory_, baseName_);
  if (!lock.held()) return;
  for (const std::string& name : leftovers()) {
    if (directory_.remove(name)) {
      notes_ << "talvenmark-stats: removed " << shownPathOnStandardError(directory_.path() + name)
             << ", left behind by a run that did not end" << std::endl;
    }
  }
}

void BulletinPair::writeLine(std::string_view ansiText, std::string_view plainText) {
  ansi().writeLine(ansiText);
  plain().writeLine(plainText);
}

void BulletinPair::commit() {
  ansi_->close();
  plain_->close();
  const ReplacementLock lock(directory_, baseName_);
  if (!lock.held()) {
    notes_ << "talvenmark-stats: warning: cannot lock " << lock.refusal()
           << "; runs at the same time may mix their bulletins" << std::endl;
  }
  ansi_->replaceKeepingTheOld();
  try {
    plain_->replace();
  } catch (const Failure& failure) {
    if (ansi_->undo()) throw;
    throw Failure(failure.action(), failure.path(),
                  failure.reason() + "; the new " + shownPathOnStandardError(ansi_->target()) +
                      " stays, and the old one is kept as " + shownPathOnStandardError(ansi_->keptPath()));
  }
  ansi_->dropKept();
  for (const std::string& note : replacedLinks_) notes_ << note << std::endl;
}

}  // namespace talvenmark
