#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fields/control_blanking.h"

namespace talvenmark {

// A user record of USER.DAT is fourteen lines; a field is a line of the
// record and a range of columns in it, and that is all the program knows of
// the host's layout. Nothing checks that a record is well formed.
inline constexpr int userRecordLines = 14;

struct UserField {
  int line;                 // 1 to 14
  std::size_t firstColumn;  // 1-based
  std::size_t width;
};

inline constexpr std::size_t wholeLine = std::string_view::npos;

inline constexpr UserField userNameField{1, 1, 25};
inline constexpr UserField connectionField{6, 1, wholeLine};
inline constexpr UserField birthDateField{6, 21, 8};  // MM/DD/YY
inline constexpr UserField logonsField{7, 1, 5};
inline constexpr UserField minutesField{7, 11, 5};
inline constexpr UserField postsField{7, 31, 5};
inline constexpr UserField emailsField{7, 36, 5};
inline constexpr UserField uploadKilobytesField{8, 1, 10};
inline constexpr UserField uploadFilesField{8, 11, 5};
inline constexpr UserField downloadKilobytesField{8, 16, 10};
inline constexpr UserField downloadFilesField{8, 26, 5};
inline constexpr UserField genderField{10, 3, 1};

// The characters of `line` in the columns of `field`: fewer, or none, where
// the line is shorter. Not an error.
inline std::string_view fieldText(std::string_view line, const UserField& field) {
  if (line.size() < field.firstColumn) return {};
  const std::size_t left = line.size() - (field.firstColumn - 1);
  return std::string_view(line.data() + field.firstColumn - 1, field.width < left ? field.width : left);
}

// The user name from line 1 of a record: at most 25 characters, controls
// blanked, not padded.
inline std::string copyUserName(std::string_view line) { return blankControls(fieldText(line, userNameField)); }

}  // namespace talvenmark
