/*
 * Gives tests a temporary directory to work in and helpers to fill it, read it back and compare
 * its state. Constructors and file helpers throw on failure, while the destructors swallow errors,
 * so cleaning up never ends a test run.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvenmark::support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talvenmark-XXXXXX").string();
#ifdef _WIN32
  // No mkdtemp on Windows: a fresh name is tried until one is free.
  for (;;) {
    std::string name = pattern;
    // The size passed counts the terminating null, which size() leaves out.
    if (_mktemp_s(name.data(), name.size() + 1) != 0) throw std::runtime_error("_mktemp_s failed");
    // False means the name already exists, so the loop tries another; other errors throw.
    if (std::filesystem::create_directory(name)) {
      pattern = name;
      break;
    }
  }
#else
  // mkdtemp replaces the six X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
#endif
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken permissions away from the directory; without them its entries could not
  // be listed or removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is still open here, so an error that shows only when the last bytes are flushed
  // goes unreported.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> fileNamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  if (!fs::is_directory(path)) {
    // A missing path also comes here, and readFile then throws.
    found[""] = readFile(path.string());
    return found;
  }
  found[""] = "<directory>";
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    // For a snapshot of "b", the file "b/data/USER.DAT" gets the key "data/USER.DAT".
    std::string name = fs::relative(entry.path(), path).string();
    // A pipe or a device is named, never opened: a test must not wait on it.
    if (entry.is_symlink()) {
      // Links are tested first because is_directory follows them; the target's name is recorded,
      // not its content.
      found[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
    } else if (entry.is_directory()) {
      found[name] = "<directory>";
    } else {
      found[name] = entry.is_regular_file() ? readFile(entry.path().string()) : "<not a file>";
    }
  }
  return found;
}

}  // namespace talvenmark::support
