#pragma once

#include <memory>
#include <string>

namespace talvenmark {

class ReadAheadHelpers;

// The host's USER.DAT as one run reads it, once for every section: where it
// lies, and what reads it ahead where there are threads for it, kept from
// one walk to the next and let go when this ends.
class UserBase {
 public:
  // Read by the walking thread alone.
  explicit UserBase(std::string path);
  // Read ahead by `helpers`, as they say.
  UserBase(std::string path, std::unique_ptr<ReadAheadHelpers> helpers);
  ~UserBase();
  UserBase(const UserBase&) = delete;
  UserBase& operator=(const UserBase&) = delete;

  const std::string& path() const { return path_; }
  // What reads it ahead; none where it is read alone.
  ReadAheadHelpers* helpers() const { return helpers_.get(); }

 private:
  std::string path_;
  std::unique_ptr<ReadAheadHelpers> helpers_;
};

}  // namespace talvenmark
