#include "bulletin/number_value.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bulletin/single_precision.h"

namespace talvenmark {

namespace {

constexpr int endOfText = -1;

// Any nineteen digits fit into 64 bits.
constexpr int maxWholeDigits = 19;

// Walks the text the way numbers are read: characters that are skipped
// anywhere never show up, letters come upper-cased.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  // The next character that counts, or endOfText; does not consume it.
  int peek() {
    while (at_ < text_.size() && isSkipped(text_[at_])) ++at_;
    if (at_ == text_.size()) return endOfText;
    unsigned char c = static_cast<unsigned char>(text_[at_]);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }

  void take() { ++at_; }

  bool takeIf(int c) {
    if (peek() != c) return false;
    take();
    return true;
  }

  // The value of the digit in front, or -1 if it is none in this base.
  int digitIn(int base) {
    int c = peek();
    int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    return value < base ? value : -1;
  }

 private:
  static bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t at_ = 0;
};

double checkedDouble(double value) {
  if (std::isinf(value)) failComputation("overflow");
  return value;
}

// After "&H" or "&O": the digits of that base.
double radixValue(NumberScanner& scanner, int base) {
  double value = 0;
  for (int digit; (digit = scanner.digitIn(base)) >= 0; scanner.take()) value = value * base + digit;
  return checkedDouble(value);
}

// Appends the decimal digits in front of the scanner to `clean`; false if
// there were none.
bool takeDigits(NumberScanner& scanner, std::string& clean) {
  bool any = false;
  for (int digit; (digit = scanner.digitIn(10)) >= 0; scanner.take()) {
    clean += static_cast<char>('0' + digit);
    any = true;
  }
  return any;
}

// Any decimal text: the parts that were read, written out without the
// skipped characters and with "e" for the exponent, converted by strtod,
// which rounds correctly. The program never changes the C locale, so strtod
// reads "." as the decimal point.
double decimalValue(std::string_view text) {
  NumberScanner scanner(text);
  std::string clean;
  if (scanner.takeIf('-')) {
    clean += '-';
  } else {
    scanner.takeIf('+');
  }
  bool anyDigit = takeDigits(scanner, clean);
  if (scanner.takeIf('.')) {
    clean += '.';
    anyDigit = takeDigits(scanner, clean) || anyDigit;
  }
  if (!anyDigit) return 0;
  int letter = scanner.peek();
  if (letter == 'E' || letter == 'D') {
    scanner.take();
    std::string exponent = "e";
    if (scanner.takeIf('-')) {
      exponent += '-';
    } else {
      scanner.takeIf('+');
    }
    if (takeDigits(scanner, exponent)) clean += exponent;
  }
  return checkedDouble(std::strtod(clean.c_str(), nullptr));
}

}  // namespace

double numberValue(std::string_view text) {
  NumberScanner scanner(text);
  if (scanner.takeIf('&')) {
    if (scanner.takeIf('H')) return radixValue(scanner, 16);
    scanner.takeIf('O');
    return radixValue(scanner, 8);
  }

  // The common case: a sign and whole digits that fit into 64 bits. The
  // conversion of the integer to double is correctly rounded.
  bool negative = scanner.takeIf('-');
  if (!negative) scanner.takeIf('+');
  std::uint64_t whole = 0;
  int significant = 0;
  for (int digit; (digit = scanner.digitIn(10)) >= 0; scanner.take()) {
    if ((whole != 0 || digit != 0) && ++significant > maxWholeDigits) return decimalValue(text);
    whole = whole * 10 + digit;
  }
  int next = scanner.peek();
  if (next == '.' || next == 'E' || next == 'D') return decimalValue(text);
  double value = static_cast<double>(whole);
  return negative ? -value : value;
}

}  // namespace talvenmark
