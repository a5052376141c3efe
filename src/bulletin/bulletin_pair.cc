#include "bulletin/bulletin_pair.h"

#include <ctime>
#include <ostream>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/shown_path.h"
#include "base/system/directory.h"
#include "base/system/signals.h"

namespace talvenmark {

namespace {

PairTargets checkTargets(const Directory& directory, const std::string& name, const std::string& bulletinBase) {
  return {ReplacementFile::checkTarget(directory, name + ".ANS", bulletinBase + ".ANS"),
          ReplacementFile::checkTarget(directory, name + ".ASC", bulletinBase + ".ASC")};
}

// A leftover younger than this may belong to a run still at work.
constexpr std::time_t leftoverAge = 60 * 60;

// Whose leftovers a run removes: its own, and, for root's run, which gives
// its files the old bulletins' owner, theirs too. Another account's are
// that account's, in a sticky directory above all.
std::vector<unsigned> ownersSwept(const Directory& directory, const std::string& baseName) {
  std::vector<unsigned> owners = {Directory::runner()};
  if (owners.front() != 0) return owners;
  for (const char* extension : {".ANS", ".ASC"}) {
    Entry bulletin;
    if (directory.entry(baseName + extension, bulletin) && bulletin.kind == EntryKind::file) {
      owners.push_back(bulletin.owner);
    }
  }
  return owners;
}

std::string stderrPath(const Directory& directory, const std::string& name) {
  return shownPathOnStandardError(directory.path() + name);
}

}  // namespace

PairTargets checkBulletinPair(const std::string& bulletinBase) {
  const auto [directoryPath, baseName] = splitPath(bulletinBase);
  const Directory directory(directoryPath);
  PairTargets targets = checkTargets(directory, baseName, bulletinBase);
  targets.lockPath = ReplacementLock::path(directory, baseName);
  targets.lock = ReplacementLock::check(directory, baseName, targets.lockWarning);
  return targets;
}

BulletinPair::BulletinPair(const std::string& bulletinBase, std::ostream& notes, std::chrono::milliseconds lockPatience)
    : baseName_(splitPath(bulletinBase).name),
      notes_(notes),
      lockPatience_(lockPatience),
      directory_(splitPath(bulletinBase).directory) {
  const PairTargets targets = checkTargets(directory_, baseName_, bulletinBase);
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
  const std::vector<unsigned> owners = ownersSwept(directory_, baseName_);
  auto leftovers = [&] {
    const std::time_t before = std::time(nullptr) - leftoverAge;
    std::vector<std::string> found = ReplacementFile::leftovers(directory_, baseName_ + ".ANS", before, owners);
    for (std::string& name : ReplacementFile::leftovers(directory_, baseName_ + ".ASC", before, owners)) {
      found.push_back(std::move(name));
    }
    return found;
  };
  // Most nights there is nothing to remove, and nothing to wait for.
  if (leftovers().empty()) return;
  // Another run may be replacing its pair, its kept file beside it: what is
  // there once the lock is had is what no run still at work needs. Without
  // the lock nothing is removed, and each file left is named.
  const ReplacementLock lock(directory_, baseName_, lockPatience_);
  if (!lock.held()) {
    for (const std::string& name : leftovers()) {
      notes_ << "talvenmark-stats: warning: " << lock.refusal() << "; " << stderrPath(directory_, name)
             << ", left behind by a run that did not end, stays" << std::endl;
    }
    return;
  }
  for (const std::string& name : leftovers()) {
    if (directory_.remove(name)) {
      notes_ << "talvenmark-stats: removed " << stderrPath(directory_, name)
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
  // The temporaries that cannot be removed, each named at the end of the
  // line of the failure that leaves them.
  auto withWhatStays = [this](const Failure& failure, std::string reason) {
    for (ReplacementFile* file : {&*ansi_, &*plain_}) {
      const std::string stays = file->discard();
      if (!stays.empty()) reason += "; " + shownPathOnStandardError(stays) + " cannot be removed and stays";
    }
    return Failure(failure.action(), failure.path(), std::move(reason));
  };
  const ReplacementLock lock(directory_, baseName_, lockPatience_);
  if (!lock.held()) notes_ << "talvenmark-stats: warning: " << lock.refusedWarning() << std::endl;
  // Up to here a signal ends the run with nothing replaced; from the first
  // rename on, ending would leave a new bulletin beside an old one.
  failIfInterrupted();
  try {
    ansi_->replaceKeepingTheOld();
  } catch (const Failure& failure) {
    throw withWhatStays(failure, failure.reason());
  }
  try {
    plain_->replace();
  } catch (const Failure& failure) {
    std::string reason = failure.reason();
    if (!ansi_->undo()) {
      reason += "; the new " + shownPathOnStandardError(ansi_->target()) + " stays, and the old one is kept as " +
                shownPathOnStandardError(ansi_->keptPath());
    }
    throw withWhatStays(failure, std::move(reason));
  }
  if (!ansi_->dropKept()) {
    notes_ << "talvenmark-stats: warning: " << shownPathOnStandardError(ansi_->keptPath())
           << ", the old ANSI bulletin kept while the pair was replaced, cannot be removed and stays" << std::endl;
  }
  for (const std::string& note : replacedLinks_) notes_ << note << std::endl;
  if (const char* signal = interruptionNoted()) {
    notes_ << "talvenmark-stats: warning: " << signal << " came too late to stop the run: the new bulletins stand"
           << std::endl;
  }
}

}  // namespace talvenmark
