// Arbitrary bytes as USER.DAT for the record walk: it gives whole records of
// fourteen lines in order, or stops with a Failure at a record cut short;
// every field stays within its columns and a name never carries a control
// character. A walk that wants some of the lines gives just those of the
// whole walk, and fails where it fails.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "input_file.h"
#include "userbase/record_walk.h"
#include "userbase/user_base.h"
#include "userbase/user_record.h"

namespace {

constexpr talvenmark::UserField fields[] = {
    talvenmark::userNameField,      talvenmark::connectionField,
    talvenmark::birthDateField,     talvenmark::logonsField,
    talvenmark::minutesField,       talvenmark::postsField,
    talvenmark::emailsField,        talvenmark::uploadKilobytesField,
    talvenmark::uploadFilesField,   talvenmark::downloadKilobytesField,
    talvenmark::downloadFilesField, talvenmark::genderField,
};

// The wanted lines of each record taken, in file order.
struct Taken {
  std::vector<std::vector<std::string>> records;
  void clear() { records.clear(); }
};

// Walks `path` for `wanted`, the lines of the records it gave into `lines`;
// false where it failed.
bool walk(const std::string& path, talvenmark::UserLines wanted, std::vector<std::vector<std::string>>& lines) {
  try {
    talvenmark::UserBase userBase(path);
    talvenmark::walkUserBase<Taken>(
        userBase, wanted,
        [wanted](const talvenmark::RecordLines& record, Taken& taken) {
          std::vector<std::string>& given = taken.records.emplace_back();
          for (int line = 1; line <= talvenmark::userRecordLines; ++line) {
            if (wanted.has(line)) given.emplace_back(record.line(line));
          }
        },
        [&](const Taken& taken) { lines.insert(lines.end(), taken.records.begin(), taken.records.end()); });
    return true;
  } catch (const talvenmark::Failure&) {
    // A record cut short or a line too long: the walk stops, nothing more.
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = talvenmark::fuzzing::inputFile(data, size);

  std::vector<std::vector<std::string>> records;
  const bool walked = walk(path, talvenmark::UserLines::all(), records);
  for (const std::vector<std::string>& record : records) {
    if (record.size() != talvenmark::userRecordLines) std::abort();
    for (const talvenmark::UserField& field : fields) {
      const std::string& text = record[field.line - 1];
      std::string_view taken = talvenmark::fieldText(text, field);
      if (taken.size() > field.width || taken.size() > text.size()) std::abort();
    }
    std::string name = talvenmark::copyUserName(record[0]);
    if (name.size() > 25) std::abort();
    for (char c : name) {
      auto code = static_cast<unsigned char>(c);
      if (code < 32 || code == 127) std::abort();
    }
  }

  // The lines the sections want, in the sets they want them.
  const talvenmark::UserLines wantedSets[] = {{1, 6}, {6}, {1, 7}, {10}};
  for (const talvenmark::UserLines& wanted : wantedSets) {
    std::vector<std::vector<std::string>> wantedRecords;
    const bool wantedWalked = walk(path, wanted, wantedRecords);
    if (wantedWalked != walked || wantedRecords.size() != records.size()) std::abort();
    for (std::size_t at = 0; at < records.size(); ++at) {
      std::size_t next = 0;
      for (int line = 1; line <= talvenmark::userRecordLines; ++line) {
        if (!wanted.has(line)) continue;
        if (next >= wantedRecords[at].size() || wantedRecords[at][next++] != records[at][line - 1]) std::abort();
      }
    }
  }
  return 0;
}
