#include "userbase/user_base_diagnosis.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/shown_path.h"
#include "base/system/signals.h"
#include "lines/text_line_reader.h"
#include "userbase/user_record.h"

namespace talvenmark {

namespace {

constexpr std::size_t sampleSize = 64 * 1024;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char ctrlZ = 26;

std::string counted(std::uintmax_t number, std::string_view one, std::string_view many) {
  return groupedDigits(number) + ' ' + std::string(number == 1 ? one : many);
}

// The first bytes of a regular file; `regular` false for anything else,
// which is not opened.
struct Sample {
  bool regular = false;
  std::uintmax_t size = 0;
  std::string bytes;
};

Sample sampleOf(const std::string& path) {
  Sample sample;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return sample;
  sample.size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) return sample;
  sample.regular = true;
  sample.bytes.resize(sampleSize);
  file.read(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
  sample.bytes.resize(static_cast<std::size_t>(file.gcount()));
  return sample;
}

// Where the sample is not the text of a user base at all: a file packed by a
// tool a sysop may have used to carry it, a text of two bytes a character,
// or bytes of which no text is made.
std::string notText(const Sample& sample) {
  const std::string_view bytes = sample.bytes;
  using namespace std::string_view_literals;
  constexpr struct {
    std::string_view start;
    std::string_view what;
  } packed[] = {
      {"\x1F\x8B"sv, "a gzip file: unpack it first"},
      {"PK\x03\x04"sv, "a zip archive: unpack it first"},
      {"\xFD"
       "7zXZ\0"sv,
       "an xz file: unpack it first"},
      {"\x28\xB5\x2F\xFD"sv, "a zstd file: unpack it first"},
      {"\xFF\xFE"sv, "a text of two bytes a character (UTF-16): the host writes one"},
      {"\xFE\xFF"sv, "a text of two bytes a character (UTF-16): the host writes one"},
  };
  for (const auto& format : packed) {
    if (bytes.starts_with(format.start)) return std::string(format.what);
  }
  if (bytes.size() >= 10 && bytes.starts_with("BZh") && bytes[3] >= '1' && bytes[3] <= '9' &&
      bytes.substr(4, 6) == "1AY&SY") {
    return "a bzip2 file: unpack it first";
  }
  // A text user base holds no NUL but a run where a file was cut off and
  // filled up, and few controls but its own: ETX padding, TAB, the line
  // ends, Ctrl-Z, and the odd ESC or form feed a caller typed into a name.
  std::size_t nuls = 0, nulRuns = 0, controls = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == 0) {
      ++nuls;
      if (at == 0 || bytes[at - 1] != 0) ++nulRuns;
    } else if (c < 32 && c != 3 && c != 9 && c != lf && c != 12 && c != cr && c != ctrlZ && c != 27) {
      ++controls;
    }
  }
  if (nulRuns <= 8 && controls <= std::max<std::size_t>(8, bytes.size() / 100)) return "";
  const std::string where =
      sample.size > bytes.size() ? "in the first 64 KiB" : "in its " + counted(bytes.size(), "byte", "bytes");
  return "not a text file: " +
         (nuls > 0 ? counted(nuls, "NUL byte", "NUL bytes") : counted(controls, "control byte", "control bytes")) +
         ' ' + where;
}

bool linesEndInLfAlone(std::string_view bytes) {
  return bytes.find(lf) != std::string_view::npos && bytes.find(cr) == std::string_view::npos;
}

std::string lineEnds(std::string_view bytes) {
  const std::size_t crAt = bytes.find(cr);
  if (crAt == std::string_view::npos) return linesEndInLfAlone(bytes) ? "LF alone" : "";
  return crAt + 1 < bytes.size() && bytes[crAt + 1] == lf ? "CR LF" : "CR alone";
}

// The file read again by the line rule, to the end or to a line too long.
struct LineCount {
  std::uintmax_t lines = 0;
  // Of the lines after the last whole record: whether all are empty, and
  // the first of them, as a name is shown.
  bool restEmpty = true;
  std::string restFirstLine;
  // Lines that hold an LF, which ends no line here.
  std::uintmax_t linesWithLf = 0;
  std::uintmax_t firstLineWithLf = 0;
  // The line that was too long, or 0.
  std::uintmax_t tooLong = 0;
};

LineCount countLines(const std::string& path) {
  LineCount count;
  try {
    TextLineReader reader(path);
    while (!reader.atEnd()) {
      ++count.lines;
      count.tooLong = count.lines;
      const std::string_view line = reader.readLine();
      count.tooLong = 0;
      if (line.find(lf) != std::string_view::npos && count.linesWithLf++ == 0) count.firstLineWithLf = count.lines;
      if (count.lines % userRecordLines == 1) {
        count.restEmpty = true;
        count.restFirstLine = copyUserName(line);
      }
      if (!line.empty()) count.restEmpty = false;
    }
  } catch (const Failure&) {
    // The look reads what the walk read; a read the system refuses tells
    // nothing more, but a signal ends the run.
    failIfInterrupted();
  }
  return count;
}

// What counting the lines finds; `details` gets what more --check shows.
std::string countedFinding(const LineCount& count, std::vector<std::string>& details) {
  const std::uintmax_t records = count.lines / userRecordLines;
  if (count.tooLong != 0) {
    return "at line " + groupedDigits(count.tooLong) + ", in record " +
           groupedDigits((count.tooLong - 1) / userRecordLines + 1);
  }
  const std::uintmax_t rest = count.lines % userRecordLines;
  if (count.linesWithLf > 0) {
    details.push_back(counted(count.linesWithLf, "line holds", "lines hold") +
                      " an LF that ends no line, the first of them line " + groupedDigits(count.firstLineWithLf) +
                      ": the host ends every line in CR LF");
  }
  if (rest == 0) return "";
  if (count.restEmpty) {
    return counted(count.lines, "line", "lines") + ": " + counted(records, "whole record", "whole records") + " and " +
           counted(rest, "line", "lines") + " more; " + (rest == 1 ? "an empty line" : "empty lines") + " at the end?";
  }
  details.push_back("record " + groupedDigits(records + 1) + " begins at line " +
                    groupedDigits(records * userRecordLines + 1) + ": \"" + shownPath(count.restFirstLine) + "\"");
  return "record " + groupedDigits(records + 1) + " has " + groupedDigits(rest) + " of its " +
         std::to_string(userRecordLines) + " lines";
}

}  // namespace

std::string groupedDigits(std::uintmax_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string noUserRecordReason(const std::string& path) {
  const Sample sample = sampleOf(path);
  if (sample.regular && sample.size == 0) return "no user record (the file is empty)";
  if (sample.regular && sample.bytes.starts_with(ctrlZ)) return "no user record (the file begins with Ctrl-Z)";
  return "no user record";
}

Failure explainedReadFailure(const Failure& failure) {
  if (failure.action() != "cannot read" || failure.path().empty()) return failure;
  const std::string finding = diagnoseUserBase(failure.path(), true).finding;
  if (finding.empty()) return failure;
  return Failure(failure.action(), failure.path(), failure.reason() + " (" + finding + ")");
}

UserBaseDiagnosis diagnoseUserBase(const std::string& path, bool afterFailure) {
  UserBaseDiagnosis diagnosis;
  const Sample sample = sampleOf(path);
  if (!sample.regular) {
    diagnosis.size = "not a regular file";
    return diagnosis;
  }
  diagnosis.size = counted(sample.size, "byte", "bytes");
  if (afterFailure) {
    diagnosis.finding = notText(sample);
    if (!diagnosis.finding.empty()) return diagnosis;
  }
  diagnosis.lineEnds = lineEnds(sample.bytes);
  if (!afterFailure) return diagnosis;
  if (linesEndInLfAlone(sample.bytes)) {
    diagnosis.finding = "the lines end in LF alone; the host writes CR LF";
  } else {
    diagnosis.finding = countedFinding(countLines(path), diagnosis.details);
  }
  return diagnosis;
}

}  // namespace talvenmark
