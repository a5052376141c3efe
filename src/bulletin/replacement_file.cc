#include "bulletin/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "base/failure.h"
#include "base/system/file.h"
#include "base/system/signals.h"

namespace talvenmark {

namespace {

constexpr std::size_t uniqueLength = 6;  // the "XXXXXX" of a temporary's name

// A hidden name beside the target, so the rename stays on one file system
// and the host, listing its bulletins, does not see it.
std::string temporaryPattern(const std::string& name) { return "." + name + ".XXXXXX"; }

// The name the replaced file is kept under: the temporary's own, with "~"
// for the dot before its unique part. No longer than the temporary's, it
// fits the file system's limit of a name wherever the temporary fits; a
// bulletin base too long for both makes the temporary fail at the start of
// the run, before anything is replaced.
std::string keptName(std::string temporary) {
  temporary[temporary.size() - uniqueLength - 1] = '~';
  return temporary;
}

// A temporary's name or a kept file's, of a replacement of `name`.
bool madeFor(const std::string& found, const std::string& name) {
  if (found.size() != name.size() + 2 + uniqueLength || found[0] != '.' || found.compare(1, name.size(), name) != 0) {
    return false;
  }
  const char separator = found[name.size() + 1];
  const auto unique = found.end() - uniqueLength;
  return (separator == '.' || separator == '~') && std::all_of(unique, found.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

[[noreturn]] void failAsNotAFile(const std::string& target) {
  throw Failure("cannot replace", target, "not a regular file");
}

// The most of an old bulletin a copy keeps: many times what a bulletin of
// the largest user base holds, and far less than a disk.
constexpr unsigned long long keptCopyLimit = 8ULL << 20;

[[noreturn]] void failAsTooLargeToKeep(const std::string& target) {
  throw Failure("cannot replace", target, "the old file is larger than 8 MiB, too large to keep a copy of");
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// Copies the open file `from` into `to`, to the disk, a piece at a time: a
// signal that ends the run ends the copy too. A file that grows past
// keptCopyLimit on the way is too large to keep.
bool copyContent(int from, int to, const std::string& target) {
  char piece[64 * 1024];
  unsigned long long copied = 0;
  for (;;) {
    failIfInterrupted();
    ssize_t got = ::read(from, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    copied += static_cast<unsigned long long>(got);
    if (copied > keptCopyLimit) failAsTooLargeToKeep(target);
    if (!writeAll(to, piece, static_cast<std::size_t>(got))) return false;
  }
  return syncToDisk(to) == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

ReplacementFile::ReplacementFile(const Directory& directory, std::string name, std::string target)
    : directory_(directory), name_(std::move(name)), target_(std::move(target)), temporary_(temporaryPattern(name_)) {
  // The temporary is created here, listed for a signal that ends the process,
  // and removed by the destructor unless it has been put in the place of the
  // target. The destructor does not run for a constructor that throws.
  if (!directory_.opened()) directory_.fail("cannot create", target_);
  Descriptor fd = listedTemporary_.createListed(directory_, temporary_);
  if (!fd.valid()) directory_.fail("cannot create", target_);
  try {
    // The attributes of the file it replaces, or those of a plainly created
    // file, so the host can still read the bulletins it could read before;
    // a link's own are nobody's to keep.
    Entry old;
    const bool given =
        directory_.entry(name_, old) && (old.kind == EntryKind::file ? directory_.giveAttributes(fd.get(), old)
                                                                     : directory_.giveNewFileAttributes(fd.get()));
    if (!given) directory_.fail("cannot create", target_);
    // Failures name the bulletin, not its temporary name.
    file_.emplace(target_, std::move(fd));
  } catch (const std::exception&) {
    // A Failure, or memory for the buffer that ran out.
    directory_.remove(temporary_);
    throw;
  }
}

ReplacementFile::~ReplacementFile() {
  discard();
  dropKept();
}

void ReplacementFile::close() { file_->close(/*forceToDisk=*/true); }

void ReplacementFile::replace() {
  // The rename and what the handlers list go together.
  const SignalsHeld held(/*faults=*/true);
  if (!directory_.rename(temporary_, name_)) directory_.fail("cannot replace", target_);
  replaced_ = true;
  listedTemporary_.unlist();
  // From here the kept file is the only copy of the old target: a process
  // that dies before the pair stands leaves it for the sysop to put back.
  listedKept_.unlist();
}

void ReplacementFile::replaceKeepingTheOld() {
  // What stands there now, not what stood there when the run began.
  checkTarget(directory_, name_, target_);
  kept_ = keptName(temporary_);
  {
    // Once the two have traded names the temporary's is the old file's: a
    // signal between the steps must not have the handler remove it.
    const SignalsHeld held(/*faults=*/true);
    if (directory_.exchange(temporary_, name_)) {
      replaced_ = holdsKept_ = true;
      listedTemporary_.unlist();
      if (!directory_.rename(temporary_, kept_)) kept_ = temporary_;
      return;
    }
  }
  keepTarget();
  // Nothing is replaced yet: a signal that came while the old file was
  // kept still ends the run with the target as it was.
  failIfInterrupted();
  replace();
}

void ReplacementFile::keepTarget() {
  // A link, where it can be made: the target stays in place for the host to
  // read until the rename swaps it, and nothing is copied.
  listedKept_.list(directory_, kept_);
  if (directory_.link(name_, kept_)) {
    holdsKept_ = true;
  } else if (directory_.foundNothing()) {
    targetWasAbsent_ = true;
  } else {
    // Protected hard links (the old file is another user's) and file systems
    // without links refuse one.
    copyTarget();
  }
}

void ReplacementFile::copyTarget() {
  Entry old;
  if (!directory_.entry(name_, old)) directory_.fail("cannot replace", target_);
  if (old.kind == EntryKind::link) {
    if (!directory_.copyLink(name_, kept_)) directory_.fail("cannot replace", target_);
    holdsKept_ = true;
    return;
  }
  // Only a regular file is read, and only as much of it as the file holds.
  Descriptor from = directory_.openFile(name_, old);
  if (old.kind == EntryKind::none) {
    targetWasAbsent_ = true;
    return;
  }
  if (old.kind != EntryKind::file) failAsNotAFile(target_);
  if (!from.valid()) directory_.fail("cannot replace", target_);
  if (old.size > keptCopyLimit) failAsTooLargeToKeep(target_);
  // The kept copy is created here and removed by dropKept(), also on the
  // way out of a failure.
  Descriptor to = directory_.create(kept_);
  if (!to.valid()) directory_.fail("cannot replace", target_);
  holdsKept_ = true;
  if (!directory_.giveAttributes(to.get(), old)) directory_.fail("cannot replace", target_);
  if (!copyContent(from.get(), to.get(), target_) || !to.close()) failFromErrno("cannot replace", target_);
}

bool ReplacementFile::undo() {
  if (!replaced_) return true;
  if (holdsKept_) {
    // Put back or not, the kept file is no longer this object's to drop:
    // where it stays, it is the only copy of the old target.
    holdsKept_ = false;
    if (!directory_.rename(kept_, name_)) return false;
  } else if (targetWasAbsent_) {
    directory_.remove(name_);
  }
  return true;
}

std::string ReplacementFile::keptPath() const { return directory_.path() + kept_; }

bool ReplacementFile::dropKept() {
  const bool dropped = !holdsKept_ || directory_.remove(kept_);
  holdsKept_ = false;
  return dropped;
}

std::string ReplacementFile::discard() {
  file_.reset();
  if (replaced_ || discarded_) return "";
  discarded_ = true;
  return directory_.remove(temporary_) ? "" : directory_.path() + temporary_;
}

EntryKind ReplacementFile::checkTarget(const Directory& directory, const std::string& name, const std::string& target) {
  Entry found;
  if (!directory.opened() || !directory.writable() || !directory.entry(name, found)) {
    directory.fail("cannot create", target);
  }
  failWhereNoFileCanBe(found, "cannot replace", target);
  // Found here, not at the end of the run: the rename would be refused.
  if (!directory.mayReplace(name, found)) directory.fail("cannot replace", target);
  // A bulletin base too long for the hidden names fails here, not halfway.
  Entry hidden;
  if (!directory.entry(temporaryPattern(name), hidden)) directory.fail("cannot create", target);
  return found.kind;
}

std::vector<std::string> ReplacementFile::leftovers(const Directory& directory, const std::string& name,
                                                    std::time_t before, const std::vector<unsigned>& owners) {
  std::vector<std::string> names;
  std::vector<std::string> left;
  // A directory that may not be read keeps what it holds.
  if (!directory.names(names)) return left;
  for (const std::string& found : names) {
    Entry entry;
    if (madeFor(found, name) && directory.entry(found, entry) &&
        (entry.kind == EntryKind::file || entry.kind == EntryKind::link) && entry.modified < before &&
        std::find(owners.begin(), owners.end(), entry.owner) != owners.end()) {
      left.push_back(found);
    }
  }
  std::sort(left.begin(), left.end());
  return left;
}

}  // namespace talvenmark
