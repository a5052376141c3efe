/*
 * Defines UserBase's constructors and destructor where ReadAheadHelpers is a complete type, as its
 * unique_ptr member needs for deletion.
 */
#include "userbase/user_base.h"

#include "lines/read_ahead_helpers.h"

namespace talvenmark {

UserBase::UserBase(std::string path) : path_(std::move(path)) {}

UserBase::UserBase(std::string path, std::unique_ptr<ReadAheadHelpers> helpers)
    : path_(std::move(path)), helpers_(std::move(helpers)) {}

UserBase::~UserBase() = default;

}  // namespace talvenmark
