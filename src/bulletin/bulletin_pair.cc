#include "bulletin/bulletin_pair.h"

#include "base/failure.h"
#include "bulletin/replacement_lock.h"

namespace talvenmark {

BulletinPair::BulletinPair(const std::string& bulletinBase)
    : bulletinBase_(bulletinBase), ansi_(bulletinBase + ".ANS"), plain_(bulletinBase + ".ASC") {}

void BulletinPair::writeLine(std::string_view ansiText, std::string_view plainText) {
  ansi().writeLine(ansiText);
  plain().writeLine(plainText);
}

void BulletinPair::commit() {
  ansi_.close();
  plain_.close();
  ReplacementLock lock(bulletinBase_);
  ansi_.keepTarget();
  ansi_.rename();
  try {
    plain_.rename();
  } catch (const Failure&) {
    ansi_.undo();
    throw;
  }
  ansi_.dropKept();
}

}  // namespace talvenmark
