#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/system/directory.h"
#include "bulletin/output_file.h"
#include "bulletin/replacement_file.h"
#include "bulletin/replacement_lock.h"

namespace talvenmark {

// The two bulletins the host shows its callers: bulletinBase + ".ANS" with
// colour sequences and bulletinBase + ".ASC" without. Both are written under
// temporary names in the bulletin directory, opened once for the whole run,
// and replace the previous pair only at commit(), at the normal end of the
// run.
class BulletinPair {
 public:
  // Checks that both names can be replaced (checkBulletinPair), removes what
  // runs that were killed left of this pair more than an hour ago, then
  // opens the ANSI bulletin, then the plain one. `notes` gets a line for
  // each file removed or left, one if the pair cannot be locked, and at
  // commit() one for each bulletin that was a symbolic link, naming where it
  // pointed (a board that kept its bulletins elsewhere through links sees
  // them go stale otherwise), and one if a signal came too late to stop the
  // run. The lock is waited for at most `lockPatience` (ReplacementLock).
  BulletinPair(const std::string& bulletinBase, std::ostream& notes,
               std::chrono::milliseconds lockPatience = ReplacementLock::patience);

  OutputFile& ansi() { return ansi_->file(); }
  OutputFile& plain() { return plain_->file(); }

  // Writes one line into both files: `ansiText` into the ANSI bulletin,
  // `plainText` into the plain one.
  void writeLine(std::string_view ansiText, std::string_view plainText);

  // Finishes both files, then puts them in the place of the previous pair,
  // one run's pair at a time. If the plain bulletin cannot take its place,
  // the ANSI one is taken back, and if the old ANSI bulletin cannot be kept
  // for that, neither is replaced: the callers see either the new pair or
  // the old one. Should the old ANSI bulletin then not go back, it stays
  // where it was kept, and the Failure says where; so it does of a
  // temporary that cannot be removed. A signal ends the run here only
  // before the first name is replaced.
  void commit();

 private:
  void removeLeftovers();

  std::string baseName_;  // the last name of the bulletin base
  std::ostream& notes_;
  std::chrono::milliseconds lockPatience_;
  Directory directory_;
  std::optional<ReplacementFile> ansi_;
  std::optional<ReplacementFile> plain_;
  // The notes on the links the pair replaces, for when it has.
  std::vector<std::string> replacedLinks_;
};

// What a bulletin name holds before the run: nothing, a regular file or a
// symbolic link, which the new bulletin replaces as it is; and what the
// lock of the pair is right now (ReplacementLock::check), with the warning
// a run gives where it cannot be had.
struct PairTargets {
  EntryKind ansi = EntryKind::none;
  EntryKind plain = EntryKind::none;
  std::string lockPath = {};
  DirectoryLock::State lock = DirectoryLock::State::missing;
  std::string lockWarning = {};
};

// Whether a run can replace the pair of `bulletinBase`, by the checks that
// opening the pair makes before it writes anything: the bulletin directory
// is there and may be written, each bulletin name is free, a regular file
// or a link (never a directory, a pipe, a device or a socket) that may give
// way, and the hidden names beside them fit; and what the lock would give
// it. Writes nothing and opens no bulletin; the lock is taken only for the
// moment of asking. Throws the Failure a run would end with; "cannot
// replace <path>: not a regular file", for instance.
PairTargets checkBulletinPair(const std::string& bulletinBase);

}  // namespace talvenmark
