#pragma once

#include <string>

#include "base/system/file.h"

namespace talvenmark {

class Directory;

// The temporary files of the run, listed where a signal handler can reach
// them. A signal that ends the process at once (SIGSEGV, SIGABRT, a second
// Ctrl-C) runs no destructor, so its handler removes what is listed here
// before the process goes: only SIGKILL and a power cut leave a hidden
// bulletin behind. The list is fixed storage, read without a lock or an
// allocation, as a signal handler may; each file is listed by its name in
// the directory opened for it, which must stay open while it is listed.
//
// An entry lists one file for as long as the object holds it.
class ListedTemporaryFile {
 public:
  ListedTemporaryFile() = default;
  ~ListedTemporaryFile() { unlist(); }
  ListedTemporaryFile(const ListedTemporaryFile&) = delete;
  ListedTemporaryFile& operator=(const ListedTemporaryFile&) = delete;

  // Creates a file in `directory` of a unique name from `pattern` (ending
  // in "XXXXXX", which becomes the name's own letters) and lists it, with
  // every signal held back in between, so that the file is never there
  // unlisted. Returns its descriptor; one that holds none where the system
  // refused, the reason kept for directory.fail().
  Descriptor createListed(const Directory& directory, std::string& pattern);
  // Lists `name` in `directory` in place of what this entry listed before.
  // Listing a file before it is made leaves no moment in which it is there
  // unlisted; a handler that finds no file there removes nothing.
  void list(const Directory& directory, const std::string& name);
  // The file is no longer the run's to remove: it was renamed into place, or
  // removed.
  void unlist();

 private:
  int listing_ = -1;  // where in the list, -1 for nowhere
};

// Removes every listed file, with one call each that a signal handler may
// make.
void removeListedTemporaryFiles();

}  // namespace talvenmark
