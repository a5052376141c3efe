// Arbitrary bytes as USER.DAT for the record walk: it hands out whole
// records of fourteen lines in order, or stops with a Failure at a record cut
// short; every field stays within its columns and a name never carries a
// control character. A walk that wants some of the lines hands out just those
// of the whole walk, and fails where it fails.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "input_file.h"
#include "base/failure.h"
#include "userbase/user_base_reader.h"
#include "userbase/user_record.h"

namespace {

constexpr talvenmark::UserField fields[] = {
    talvenmark::userNameField,      talvenmark::connectionField,   talvenmark::birthDateField,
    talvenmark::logonsField,        talvenmark::minutesField,      talvenmark::postsField,
    talvenmark::emailsField,        talvenmark::uploadKilobytesField, talvenmark::uploadFilesField,
    talvenmark::downloadKilobytesField, talvenmark::downloadFilesField, talvenmark::genderField,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = talvenmark::fuzzing::inputFile(data, size);

  int expectedLine = 1;
  bool walked = false;
  std::vector<std::pair<int, std::string>> lines;
  try {
    talvenmark::walkUserBase(path, [&](int line, std::string_view text) {
      if (line != expectedLine) std::abort();
      lines.emplace_back(line, text);
      expectedLine = line == talvenmark::userRecordLines ? 1 : line + 1;
      for (const talvenmark::UserField& field : fields) {
        if (field.line != line) continue;
        std::string_view taken = talvenmark::fieldText(text, field);
        if (taken.size() > field.width || taken.size() > text.size()) std::abort();
      }
      if (line == talvenmark::userNameField.line) {
        std::string name = talvenmark::copyUserName(text);
        if (name.size() > 25) std::abort();
        for (char c : name) {
          auto code = static_cast<unsigned char>(c);
          if (code < 32 || code == 127) std::abort();
        }
      }
    });
    walked = true;
  } catch (const talvenmark::Failure&) {
    // A record cut short or a line too long: the walk stops, nothing more.
  }
  // A walk that ends normally ends between two records.
  if (walked && expectedLine != 1) std::abort();

  // The lines the sections want, in the sets they want them.
  const talvenmark::UserLines wantedSets[] = {{1, 6}, {6}, {1, 7, 14}, {10}};
  for (const talvenmark::UserLines& wanted : wantedSets) {
    std::size_t next = 0;
    auto nextWanted = [&] {
      while (next < lines.size() && !wanted.has(lines[next].first)) ++next;
    };
    bool wantedWalked = false;
    try {
      talvenmark::walkUserBase(path, wanted, [&](int line, std::string_view text) {
        nextWanted();
        if (next == lines.size() || lines[next].first != line || lines[next].second != text) std::abort();
        ++next;
      });
      wantedWalked = true;
    } catch (const talvenmark::Failure&) {
    }
    nextWanted();
    if (wantedWalked != walked || next != lines.size()) std::abort();
  }
  return 0;
}
