#include "bulletin/number_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bulletin/single_precision.h"

namespace talvenmark {

namespace {

constexpr int keptDigits = 7;
constexpr int lowestFixedPower = -7;
constexpr int highestFixedPower = 7;

// Every float has at most 112 significant decimal digits (the longest belong
// to the smallest subnormals), so printing 121 of them gives the exact binary
// value with no rounding by the C library. Rounding is ours: halves go up,
// which printf's own rounding (to even) would not do.
constexpr int exactDigits = 120;

// The magnitude as digits D times ten to the power X: the last digit of D
// is not zero, unless the number is zero and D is "0".
struct DecimalForm {
  std::array<char, keptDigits> digits{};
  int count = 0;
  int lastPower = 0;
};

DecimalForm roundToKeptDigits(float magnitude) {
  DecimalForm form;
  if (magnitude == 0) {
    form.digits[0] = '0';
    form.count = 1;
    return form;
  }
  // "d.ddd...de+XX": the first digit, the point, exactDigits digits, the exponent.
  char exact[exactDigits + 16];
  std::snprintf(exact, sizeof exact, "%.*e", exactDigits, static_cast<double>(magnitude));
  form.digits[0] = exact[0];
  for (int i = 1; i < keptDigits; ++i) form.digits[i] = exact[i + 1];
  char firstDropped = exact[keptDigits + 1];
  int firstPower = std::atoi(exact + exactDigits + 3);

  if (firstDropped >= '5') {
    int i = keptDigits - 1;
    while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
    if (i >= 0) {
      ++form.digits[i];
    } else {
      // Seven nines carried over: a single 1, one power of ten higher.
      form.digits[0] = '1';
      ++firstPower;
    }
  }
  form.count = keptDigits;
  while (form.count > 1 && form.digits[form.count - 1] == '0') --form.count;
  form.lastPower = firstPower - (form.count - 1);
  return form;
}

}  // namespace

std::string numberText(float value) {
  if (std::isnan(value)) failComputation("invalid operation");
  if (std::isinf(value)) failComputation("overflow");

  std::string text(1, value < 0 ? '-' : ' ');
  DecimalForm form = roundToKeptDigits(std::fabs(value));
  const char* digits = form.digits.data();
  int n = form.count;
  int x = form.lastPower;
  int before = x + n;  // digits in front of the decimal point

  if (x >= lowestFixedPower && x <= highestFixedPower && before <= keptDigits) {
    if (x >= 0) {
      text.append(digits, n);
      text.append(x, '0');
    } else if (before > 0) {
      text.append(digits, before);
      text += '.';
      text.append(digits + before, n - before);
    } else {
      text += '.';
      text.append(-before, '0');
      text.append(digits, n);
    }
    return text;
  }

  text += digits[0];
  if (n > 1) {
    text += '.';
    text.append(digits + 1, n - 1);
  }
  int power = before - 1;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  return text + exponent;
}

}  // namespace talvenmark
