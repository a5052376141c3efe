#include "run/section_table.h"

#include <gtest/gtest.h>

namespace talvenmark {
namespace {

// A tail selects a section where its selector stands anywhere in it, so no
// selector may stand inside another: "/1 " is not found in "/11 " only
// because of its blank.
TEST(SectionTable, EachSelectorIsFoundOnlyWhereItIsMeant) {
  for (const SectionSwitch& section : sectionTable) {
    const std::string_view selector = section.selector;
    ASSERT_GE(selector.size(), 3u) << selector;
    EXPECT_EQ(selector.front(), '/') << selector;
    EXPECT_EQ(selector.find(' '), selector.size() - 1) << selector;
    for (const SectionSwitch& other : sectionTable) {
      if (&other == &section) continue;
      EXPECT_EQ(other.selector.find(selector), std::string_view::npos) << selector << " in " << other.selector;
    }
  }
}

}  // namespace
}  // namespace talvenmark
