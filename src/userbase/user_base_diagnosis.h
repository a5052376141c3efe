#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"

namespace talvenmark {

// What USER.DAT holds, looked at again where a walk could not read it, so
// that the operator is told what stands in the file and not only where the
// reading stopped. One look, told two ways: briefly in the run's failure
// line, fully by --check. Only a regular file is looked at again: a pipe
// has given its bytes to the walk, and another open of it would wait for a
// writer.

// Where a walk found no record: "no user record", and why where the file
// still says ("the file is empty", "the file begins with Ctrl-Z"). A board
// always has the sysop's record, so this is a file caught being rewritten
// or the wrong file.
std::string noUserRecordReason(const std::string& path);

// `failure` with what the look finds in its file added to its reason, in
// brackets, where it is a read of a user base that failed and the look finds
// something; else `failure` as it is. A signal that ends the run during the
// look ends it with its own Failure.
Failure explainedReadFailure(const Failure& failure);

struct UserBaseDiagnosis {
  // What the file is: "2,380 bytes", or "not a regular file", which is not
  // looked at.
  std::string size;
  // How its first line ends, where it is a text that has a line end: "CR
  // LF", "CR alone" or "LF alone".
  std::string lineEnds;
  // Why a walk could not read it whole, one clause: "record 13 has 9 of its
  // 14 lines", "a gzip file: unpack it first"; empty where the look found
  // nothing.
  std::string finding;
  // What more --check shows: where a record cut short begins, lines that
  // hold an LF that ends none.
  std::vector<std::string> details;
};

// A number as the look's lines write it, and the lines beside them: 1234567
// as "1,234,567".
std::string groupedDigits(std::uintmax_t number);

// The look at `path`: its size, and by its first 64 KiB its line ends and
// whether it is a text at all. `afterFailure`, for a walk that failed, also
// counts its lines by the line rule, for the finding.
UserBaseDiagnosis diagnoseUserBase(const std::string& path, bool afterFailure);

}  // namespace talvenmark
