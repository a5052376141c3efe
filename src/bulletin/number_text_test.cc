#include "bulletin/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/failure.h"

namespace talvenmark {
namespace {

struct Case {
  float value;
  std::string text;
};

void expectTexts(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(numberText(c->value), c->text)
        << "value " << std::hexfloat << c->value << " (" << std::defaultfloat << c->value << ")";
  }
}

TEST(NumberText, WritesSignPositionFixedAndExponentForms) {
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},  // zero is not negative
      {5.0f, " 5"},
      {-35.0f, "-35"},
      {100.0f, " 100"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {-9999999.0f, "-9999999"},
      {10000000.0f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {-16777216.0f, "-1.677722E+07"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {2.5f, " 2.5"},
      {123.4567f, " 123.4567"},
      {0.1234567f, " .1234567"},       // seven digits after the point, no zero before it
      {0.01234567f, " 1.234567E-02"},  // an eighth place after the point is too many
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {-0.00000015f, "-1.5E-07"},
      {0.00012345f, " 1.2345E-04"},
      {1e-10f, " 1E-10"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  };
  expectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberText, RoundsTheExactValueHalfUp) {
  // Each value here is exactly what the float holds, so the first dropped digit
  // is exactly 5: rounding to even would go the other way.
  const Case cases[] = {
      {10000005.0f, " 1.000001E+07"},
      {1234568.5f, " 1234569"},
      {-1234568.5f, "-1234569"},
      {1299999.5f, " 1300000"},  // carry through nines, trailing zeros restored as whole digits
  };
  expectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberText, CarriesSevenNinesIntoTheNextPower) {
  // None of these decimal values is a float; the float nearest to each holds
  // seven nines and then a digit of 5 to 9, so the text is the single digit 1
  // one power higher, which can also change the form.
  const Case cases[] = {
      {0.0099999997764825820922851562500f, " .01"},  // the float of .01
      {9.9999997473787516355514526367e-6f, " .00001"},
      {9.9999999747524270787835121154e-7f, " .000001"},
      {9.9999999392252902907785028219e-9f, " 1E-08"},
      {99999997952.0f, " 1E+11"},
      {-99999997952.0f, "-1E+11"},
  };
  expectTexts(std::begin(cases), std::end(cases));
}

TEST(NumberText, RefusesValuesNoComputationMayLeave) {
  // Such a value only exists when a fault slipped past; writing "inf" into a
  // bulletin is worse than stopping.
  const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float value : values) EXPECT_THROW(numberText(value), Failure) << value;
}

}  // namespace
}  // namespace talvenmark
