// The numeric value of a text: the input bytes are the text.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "fuzz/check.h"
#include "shell/numeric_value.h"

namespace {

// A value, or the code of the failure it raised.
struct Outcome {
  std::optional<double> value;
  toz::ErrorCode code = toz::ErrorCode::kNone;
};

Outcome Read(std::string_view text) {
  try {
    return {toz::NumericValue(text), toz::ErrorCode::kNone};
  } catch (const toz::Failure& failure) {
    return {std::nullopt, failure.code()};
  }
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
  if (a.value.has_value() != b.value.has_value()) {
    return false;
  }
  return a.value ? *a.value == *b.value : a.code == b.code;
}

// Whether the first non-blank byte of `text` starts a radix number.
bool IsRadixText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  return first != std::string_view::npos && text[first] == '&';
}

void CheckValue(std::string_view text, double value) {
  TOZ_FUZZ_CHECK(std::isfinite(value));
  // Denormals read as 0, and there is no negative zero.
  TOZ_FUZZ_CHECK(value == 0 || std::fabs(value) >= std::numeric_limits<double>::min());
  TOZ_FUZZ_CHECK(!(value == 0 && std::signbit(value)));
  if (IsRadixText(text)) {
    // 16- or 32-bit integers, or an unsigned 32-bit one with the "&" mark.
    TOZ_FUZZ_CHECK(value == std::floor(value));
    TOZ_FUZZ_CHECK(value >= std::numeric_limits<std::int32_t>::min());
    TOZ_FUZZ_CHECK(value <= std::numeric_limits<std::uint32_t>::max());
  }
  const std::int16_t pageLength = toz::PageLengthFromText(text);
  const double whole = std::floor(value);
  if (whole > 0 && whole <= 32767) {
    TOZ_FUZZ_CHECK(pageLength == whole);
  } else {
    TOZ_FUZZ_CHECK(pageLength == toz::kDefaultPageLength);
  }
}

// A plain decimal number ([+-]digits[.digits][E[+-]digits], nothing else) is
// read as the C library reads it, rounded to the nearest double, while it
// fits in the 128 bytes looked at.
void CheckPlainDecimal(std::string_view text, const Outcome& outcome) {
  if (text.empty() || text.size() > 128 ||
      text.find_first_not_of("0123456789.+-Ee") != std::string_view::npos) {
    return;
  }
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const double expected = std::strtod(copy.c_str(), &end);
  const bool plain = end == copy.c_str() + copy.size() && errno == 0 && std::isdigit(copy.back()) &&
                     copy.find_first_of("0123456789") == copy.find_first_not_of("+-") &&
                     (expected == 0 || std::fabs(expected) >= std::numeric_limits<double>::min());
  if (!plain) {
    return;
  }
  TOZ_FUZZ_CHECK(outcome.value.has_value());
  TOZ_FUZZ_CHECK(*outcome.value == (expected == 0 ? 0.0 : expected));
}

// A plain radix number (&H and hexadecimal digits, &O or & and octal digits,
// then "&" or nothing): 32 bits unsigned; with the upper 16 bits 0 a signed
// 16-bit number, otherwise a signed 32-bit one, unless "&" keeps it unsigned.
void CheckPlainRadix(std::string_view text, const Outcome& outcome) {
  if (!text.starts_with('&')) {
    return;
  }
  std::string_view digits = text.substr(1);
  int radix = 8;
  if (!digits.empty() && (digits[0] == 'H' || digits[0] == 'h')) {
    radix = 16;
    digits.remove_prefix(1);
  } else if (!digits.empty() && (digits[0] == 'O' || digits[0] == 'o')) {
    digits.remove_prefix(1);
  }
  const bool unsignedMark = digits.ends_with('&');
  if (unsignedMark) {
    digits.remove_suffix(1);
  }
  const std::string_view allowed = radix == 16 ? "0123456789ABCDEFabcdef" : "01234567";
  if (digits.empty() || digits.size() > 12 ||
      digits.find_first_not_of(allowed) != std::string_view::npos) {
    return;
  }
  const unsigned long long value = std::stoull(std::string(digits), nullptr, radix);
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    TOZ_FUZZ_CHECK(!outcome.value && outcome.code == toz::ErrorCode::kOverflow);
    return;
  }
  double expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (unsignedMark) {
    expected = static_cast<double>(value);
  } else if (value <= 0xFFFF) {
    expected = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  }
  TOZ_FUZZ_CHECK(outcome.value && *outcome.value == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = Read(text);
  if (outcome.value) {
    CheckValue(text, *outcome.value);
  } else {
    // Code 6 for a number out of range or a bad sign, 13 for a type mark that
    // does not fit; denormals read as 0, so code 5 is never raised.
    TOZ_FUZZ_CHECK(outcome.code == toz::ErrorCode::kOverflow ||
                   outcome.code == toz::ErrorCode::kTypeMismatch);
  }
  CheckPlainDecimal(text, outcome);
  CheckPlainRadix(text, outcome);
  // Leading blanks, tabs and line feeds are skipped, and a long text is
  // counted from its first other byte: one more blank in front changes
  // nothing.
  TOZ_FUZZ_CHECK(SameOutcome(outcome, Read(" " + std::string(text))));
  // Inside a decimal number blanks are ignored wherever they stand, and
  // after it they end nothing that had not ended: one more blank anywhere
  // changes nothing while the text stays within the 128 bytes looked at.
  if (!IsRadixText(text) && text.size() < 127) {
    const std::size_t at = size == 0 ? 0 : (data[0] * 31u + size) % (size + 1);
    const std::string widened =
        std::string(text.substr(0, at)) + " " + std::string(text.substr(at));
    TOZ_FUZZ_CHECK(SameOutcome(outcome, Read(widened)));
  }
  // Only 128 bytes are looked at, so a byte after them changes nothing.
  const std::size_t first = text.find_first_not_of(" \t\n");
  if (first != std::string_view::npos && text.size() - first >= 128) {
    TOZ_FUZZ_CHECK(SameOutcome(outcome, Read(std::string(text) + "9")));
  }
  return 0;
}
