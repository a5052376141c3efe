/*
 * Compares writeAccessError with the expected errno for files that stand, could be made or lie
 * under an impossible path, first by absolute and then by relative names.
 */
#include "base/write_access.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace talvenmark {
namespace {

TEST(WriteAccess, AnswersAsTheOpenWould) {
  support::TempDir dir;
  support::writeFile(dir.file("file"), "x");
  std::filesystem::create_directory(dir.file("directory"));
  // "missing/new" fails only when its directory is asked about; "file/new" and the 256-character
  // name already fail at the lookup of the name itself.
  struct Case {
    std::string path;
    int error;
  } cases[] = {
      {dir.file("file"), 0},           {dir.file("new"), 0},
      {dir.file("directory/new"), 0},  {dir.file("missing/new"), ENOENT},
      {dir.file("file/new"), ENOTDIR}, {dir.file(std::string(256, 'n')), ENAMETOOLONG},
  };
  for (const auto& c : cases) EXPECT_EQ(writeAccessError(c.path), c.error) << c.path;
  // A relative name is looked up from the current directory.
  support::ScopedCurrentDirectory here(dir.path());
  // A name without a directory part makes the function ask about "." instead.
  EXPECT_EQ(writeAccessError("new"), 0);
  EXPECT_EQ(writeAccessError("missing/new"), ENOENT);
}

}  // namespace
}  // namespace talvenmark
