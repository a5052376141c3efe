#pragma once

#include <string>
#include <string_view>

#include "bulletin/output_file.h"
#include "bulletin/replacement_file.h"

namespace talvenmark {

// The two bulletins the host shows its callers: bulletinBase + ".ANS" with
// colour sequences and bulletinBase + ".ASC" without. Both are written under
// temporary names and replace the previous pair only at commit(), at the
// normal end of the run.
class BulletinPair {
 public:
  // Opens the ANSI bulletin first, then the plain one.
  explicit BulletinPair(const std::string& bulletinBase);

  OutputFile& ansi() { return ansi_.file(); }
  OutputFile& plain() { return plain_.file(); }

  // Writes one line into both files: `ansiText` into the ANSI bulletin,
  // `plainText` into the plain one.
  void writeLine(std::string_view ansiText, std::string_view plainText);

  // Finishes both files, then puts them in the place of the previous pair,
  // one run's pair at a time. If the plain bulletin cannot take its place,
  // the ANSI one is taken back, and if the old ANSI bulletin cannot be kept
  // for that, neither is replaced: the callers see either the new pair or
  // the old one.
  void commit();

 private:
  std::string bulletinBase_;
  ReplacementFile ansi_;
  ReplacementFile plain_;
};

}  // namespace talvenmark
