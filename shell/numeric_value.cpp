#include "shell/numeric_value.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/error_code.h"

namespace toz {

namespace {

// Only this many bytes of a text are looked at.
constexpr std::size_t kWindowSize = 128;
// Exponents are clamped here while counting: far beyond any double.
constexpr long kExponentClamp = 100000;

bool IsLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Inside a decimal number a carriage return is ignored as well.
bool IsInnerBlank(char c) {
  return IsLeadingBlank(c) || c == '\r';
}

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// The part of `text` that is read: a long text is counted from its first
// byte that is not a blank, a tab or a line feed.
std::string_view Window(std::string_view text) {
  if (text.size() >= kWindowSize) {
    std::size_t start = 0;
    while (start < text.size() && IsLeadingBlank(text[start])) {
      ++start;
    }
    text.remove_prefix(start);
  }
  return text.substr(0, kWindowSize);
}

// A byte cursor over the window; 0 past its end, which no rule accepts.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Skip() { ++pos_; }
  // Takes the next byte when it is `a` or `b`.
  bool Accept(char a, char b) {
    if (Peek() == '\0' || (Peek() != a && Peek() != b)) {
      return false;
    }
    ++pos_;
    return true;
  }
  void SkipInnerBlanks() {
    while (pos_ < text_.size() && IsInnerBlank(text_[pos_])) {
      ++pos_;
    }
  }
  void SkipLeadingBlanks() {
    while (pos_ < text_.size() && IsLeadingBlank(text_[pos_])) {
      ++pos_;
    }
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int RadixDigit(char c, unsigned radix) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

// A value whose upper 16 bits are 0 is a 16-bit integer (FFFFh is -1), any
// other a 32-bit one.
double SignedRadixValue(std::uint32_t value) {
  if (value <= 0xFFFF) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  }
  return static_cast<std::int32_t>(value);
}

// &H (hexadecimal), &O or a bare & (octal); the reader stands after the "&".
// No blank is skipped: a blank ends the number.
double ReadRadixNumber(Reader& reader) {
  unsigned radix = 8;
  if (reader.Accept('H', 'h')) {
    radix = 16;
  } else {
    reader.Accept('O', 'o');
  }
  const bool negative = reader.Peek() == '-';
  const bool hasSign = reader.Accept('+', '-');
  std::uint64_t value = 0;
  bool hasDigit = false;
  for (int digit = RadixDigit(reader.Peek(), radix); digit >= 0;
       digit = RadixDigit(reader.Peek(), radix)) {
    value = value * radix + static_cast<unsigned>(digit);
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      Raise(ErrorCode::kOverflow);
    }
    hasDigit = true;
    reader.Skip();
  }
  if ((hasSign && !hasDigit) || (negative && value != 0)) {
    Raise(ErrorCode::kOverflow);
  }
  const double result = SignedRadixValue(static_cast<std::uint32_t>(value));
  switch (reader.Peek()) {
    case '%':
      if (result < std::numeric_limits<std::int16_t>::min() ||
          result > std::numeric_limits<std::int16_t>::max()) {
        Raise(ErrorCode::kTypeMismatch);
      }
      return result;
    case '&':
      // The long-integer mark keeps a radix value unsigned: &HFFFF& is 65535.
      return static_cast<double>(value);
    default:
      // "#", "!" and "@" fit every radix number; anything else ends it.
      return result;
  }
}

// What the decimal scan collected: the digits without blanks, and the shape
// of the number that the type marks look at.
struct DecimalNumber {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  bool hasPoint = false;
  bool hasExponent = false;
  bool exponentNegative = false;
  std::string exponentDigits;
};

// Appends the decimal digits at the reader to `digits`, skipping blanks,
// tabs, carriage returns and line feeds between them.
void ReadDigits(Reader& reader, std::string& digits) {
  for (reader.SkipInnerBlanks(); IsDecimalDigit(reader.Peek()); reader.SkipInnerBlanks()) {
    digits += reader.Peek();
    reader.Skip();
  }
}

DecimalNumber ScanDecimalNumber(Reader& reader) {
  DecimalNumber number;
  reader.SkipInnerBlanks();
  number.negative = reader.Peek() == '-';
  reader.Accept('+', '-');
  ReadDigits(reader, number.integerDigits);
  if (reader.Accept('.', '.')) {
    number.hasPoint = true;
    ReadDigits(reader, number.fractionDigits);
  }
  if (reader.Accept('E', 'e') || reader.Accept('D', 'd')) {
    number.hasExponent = true;
    reader.SkipInnerBlanks();
    number.exponentNegative = reader.Peek() == '-';
    reader.Accept('+', '-');
    ReadDigits(reader, number.exponentDigits);
  }
  // Blanks before a type mark are ignored.
  reader.SkipInnerBlanks();
  return number;
}

long ClampedExponent(const DecimalNumber& number) {
  long exponent = 0;
  for (const char digit : number.exponentDigits) {
    exponent = std::min(exponent * 10 + (digit - '0'), kExponentClamp);
  }
  return number.exponentNegative ? -exponent : exponent;
}

// The power of ten of the number's first significant digit, plus one: above 0
// for a magnitude of at least 1. Used only to tell overflow from underflow.
long DecimalOrder(const DecimalNumber& number) {
  const std::string digits = number.integerDigits + number.fractionDigits;
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  const long integerCount = static_cast<long>(number.integerDigits.size());
  return integerCount - static_cast<long>(firstSignificant) + ClampedExponent(number);
}

// The magnitude rounded to the nearest double; code 6 beyond the largest
// double, 0 below the smallest normal one.
double DecimalMagnitude(const DecimalNumber& number) {
  const std::string digits = number.integerDigits + number.fractionDigits;
  if (digits.find_first_not_of('0') == std::string::npos) {
    return 0;
  }
  std::string cleaned = number.integerDigits + "." + number.fractionDigits;
  if (!number.exponentDigits.empty()) {
    cleaned += (number.exponentNegative ? "e-" : "e") + number.exponentDigits;
  }
  // strtod rather than std::from_chars, whose floating-point reading brings
  // the maths library into the program. The text is digits, a point and an
  // exponent; the numeric locale is never set, so the point is a point.
  errno = 0;
  const double magnitude = std::strtod(cleaned.c_str(), nullptr);
  if (errno == ERANGE) {
    if (DecimalOrder(number) > 0) {
      Raise(ErrorCode::kOverflow);
    }
    return 0;
  }
  // A denormal magnitude is read as 0, like one below every denormal.
  return magnitude < std::numeric_limits<double>::min() ? 0 : magnitude;
}

bool IsPlainInteger(const DecimalNumber& number) {
  return !number.hasPoint && !number.hasExponent;
}

// Checks the type mark after a decimal number: "#", "!" always fit; "%" and
// "&" an integer without point or exponent in 16 and 32 bits; "@" a number
// without exponent and with at most four digits after the point.
void CheckDecimalTypeMark(char mark, const DecimalNumber& number, double value) {
  bool fits = true;
  switch (mark) {
    case '%':
      fits = IsPlainInteger(number) && value >= std::numeric_limits<std::int16_t>::min() &&
             value <= std::numeric_limits<std::int16_t>::max();
      break;
    case '&':
      fits = IsPlainInteger(number) && value >= std::numeric_limits<std::int32_t>::min() &&
             value <= std::numeric_limits<std::int32_t>::max();
      break;
    case '@':
      fits = !number.hasExponent && number.fractionDigits.size() <= 4;
      break;
    default:
      break;
  }
  if (!fits) {
    Raise(ErrorCode::kTypeMismatch);
  }
}

double ReadDecimalNumber(Reader& reader) {
  const DecimalNumber number = ScanDecimalNumber(reader);
  const double magnitude = DecimalMagnitude(number);
  // No negative zero: "-0" and an underflow read as plain 0.
  const double value = number.negative && magnitude != 0 ? -magnitude : magnitude;
  CheckDecimalTypeMark(reader.Peek(), number, value);
  return value;
}

}  // namespace

double NumericValue(std::string_view text) {
  Reader reader(Window(text));
  reader.SkipLeadingBlanks();
  if (reader.Accept('&', '&')) {
    return ReadRadixNumber(reader);
  }
  return ReadDecimalNumber(reader);
}

std::int16_t PageLengthFromText(std::string_view text) {
  return GivenPageLength(text).value_or(kDefaultPageLength);
}

std::optional<std::int16_t> GivenPageLength(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const double value = std::floor(NumericValue(text));
  if (value > 0 && value <= std::numeric_limits<std::int16_t>::max()) {
    return static_cast<std::int16_t>(value);
  }
  return std::nullopt;
}

}  // namespace toz
