/*
 * Checks printed lines byte for byte, CR LF included: first the two ranking templates with padded
 * fields, then small layouts that each single out one rule of the scan, and last the layouts that
 * must fail.
 */
#include "bulletin/template_print.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "bulletin/fixed_field.h"

namespace talvenmark {
namespace {

TEST(TemplatePrint, BothRankingTemplatesPrintTheNameAndCountFields) {
  std::string name = fitField("Sysop", 25);
  std::string count = fitField("1234", 10);
  std::string expected = "Sysop                    1234      \r\n";
  // Two texts use only the first two marks of either template, so their "#" tails of different
  // length have no effect on the line.
  EXPECT_EQ(printWithTemplate(rankingLineTemplate, {name, count}), expected);
  EXPECT_EQ(printWithTemplate(uploadedFilesTemplate, {name, count}), expected);
}

TEST(TemplatePrint, FollowsTheScanOfTheTemplate) {
  struct Case {
    std::string layout;
    std::vector<std::string_view> texts;
    std::string line;
  } cases[] = {
      {"&&", {"a long text, not cut", ""}, "a long text, not cut\r\n"},
      {"Name: & Count: & of &", {"x", "12"}, "Name: x Count: 12 of \r\n"},  // literals up to the next field
      {"<&>#", {"a"}, "<a>\r\n"},                                           // the digit field is never reached
      {"[&]", {"a", "b"}, "[a][b]\r\n"},                                    // used up: scanned again
      {"ab&c", {}, "ab\r\n"},
      {"", {}, "\r\n"},
  };
  // In "[&]" the scan writes "[a]", runs out with "b" still waiting, and starts over to write
  // "[b]".
  for (const auto& c : cases) {
    EXPECT_EQ(printWithTemplate(c.layout, c.texts), c.line)
        << testing::PrintToString(c.layout) << " with " << testing::PrintToString(c.texts);
  }
}

TEST(TemplatePrint, FailsWhereATextHasNoField) {
  const std::string layouts[] = {"#&", "no field", ""};
  // "#&" fails at its digit field before the "&" is reached; the other two have no field at all.
  for (const auto& layout : layouts) EXPECT_THROW(printWithTemplate(layout, {"a"}), Failure) << layout;
}

}  // namespace
}  // namespace talvenmark
