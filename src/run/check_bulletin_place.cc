/*
 * Tests both names of a bulletin pair twice over: first whether each temporary could be created,
 * then whether a directory holds a final name. Either failure names the final file, not the
 * temporary.
 */
#include "run/check_bulletin_place.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "base/failure.h"
#include "base/path_name.h"
#include "base/write_access.h"

namespace talvenmark {

namespace {

constexpr std::string_view bulletinExtensions[] = {".ANS", ".ASC"};

[[noreturn]] void failWith(int error, const char* action, const std::string& target) {
  errno = error;
  failFromErrno(action, target);
}

}  // namespace

void checkBulletinPlace(const std::string& bulletinBase) {
  for (std::string_view extension : bulletinExtensions) {
    const std::string target = bulletinBase + std::string(extension);
    // The temporary's name is the longest the run makes there.
    const std::size_t name = nameStart(target);
    // For "text/STATS.ANS" this is "text/.STATS.ANS.XXXXXX": the dot goes before the name, not
    // before the directory.
    const std::string temporary = target.substr(0, name) + "." + target.substr(name) + ".XXXXXX";
    if (const int error = writeAccessError(temporary)) failWith(error, "cannot create", target);
  }
  for (std::string_view extension : bulletinExtensions) {
    const std::string target = bulletinBase + std::string(extension);
    std::error_code unknown;
    // symlink_status does not follow links, so a link to a directory passes.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(target, unknown))) {
      failWith(EISDIR, "cannot replace", target);
    }
  }
}

}  // namespace talvenmark
