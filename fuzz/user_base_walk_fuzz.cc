// Arbitrary bytes as USER.DAT for the record walk: it hands out whole
// records of fourteen lines in order, or stops with a Failure at a record cut
// short; every field stays within its columns and a name never carries a
// control character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input_file.h"
#include "run/failure.h"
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
  try {
    talvenmark::walkUserBase(path, [&](int line, std::string_view text) {
      if (line != expectedLine) std::abort();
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
  return 0;
}
