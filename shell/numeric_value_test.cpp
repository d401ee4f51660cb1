/*
 * Checks NumericValue and PageLengthFromText against tables of texts, each row pairing a text with
 * the value or the error code it must give. The number tables all go through ExpectCases, while
 * the page-length table has its own loop. Every call runs inside CodeOf, so a raised failure
 * becomes a code to compare and the loop goes on to the next row.
 */
#include "shell/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

using testing::CodeOf;

// `value` counts only when `code` is kNone; rows that expect an error fill it with 0.
struct ValueCase {
  std::string text;
  double value;
  ErrorCode code = ErrorCode::kNone;
};

void ExpectCases(const ValueCase* begin, const ValueCase* end) {
  for (const ValueCase* row = begin; row != end; ++row) {
    // The checks below are the same lines for every row, so the trace tells which text failed.
    SCOPED_TRACE("text \"" + row->text + "\"");
    // No row expects -12345, so a result that was never assigned shows up as a mismatch.
    double value = -12345;
    EXPECT_EQ(CodeOf([&] { value = NumericValue(row->text); }), row->code);
    if (row->code == ErrorCode::kNone) {
      EXPECT_EQ(value, row->value);
      // -0.0 == 0 holds, so the comparison above cannot see the sign; "-0" and "-1e-400" must give
      // a positive zero.
      EXPECT_FALSE(std::signbit(value) && value == 0) << "negative zero";
    }
  }
}

// Blanks, tabs and line ends are skipped even between digits, and D works like E. An exponent
// without digits is dropped, so "4e+" is 4. A huge exponent overflows only when the digits are not
// zero: "0e99999" stays 0.
TEST(NumericValueTest, DecimalForm) {
  const ValueCase cases[] = {
      {"40", 40},
      {" 40", 40},
      {"\t\n 40", 40},
      {"40abc", 40},
      {"4e1", 40},
      {"4E1", 40},
      {"4d1", 40},
      {"4D+1", 40},
      {"400e-1", 40},
      {"4 0", 40},
      {"4\t0\r\n0", 400},
      {"- 5", -5},
      {"-5", -5},
      {"+7", 7},
      {"50.9", 50.9},
      {".5", 0.5},
      {"4 . 5 e 1", 45},
      {"1.5.5", 1.5},
      {"4e", 4},
      {"4e+", 4},
      {"-0", 0},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},
      {"--5", 0},
      {"0.1", 0.1},
      // Correctly rounded: 2^53 + 1 lies halfway and rounds to even.
      {"9007199254740993", 9007199254740992.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1e309", 0, ErrorCode::kOverflow},
      {"-1e309", 0, ErrorCode::kOverflow},
      {"1.7976931348623159e308", 0, ErrorCode::kOverflow},
      {"1e99999999999999999999", 0, ErrorCode::kOverflow},
      {"0.0000001e-400", 0},
      {"1e-400", 0},
      {"-1e-400", 0},
      {"1e-99999999999999999999", 0},
      {"0e99999", 0},
      {"100000e-5", 1},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// Denormal magnitudes (below 2.2e-308, above 0) are read as 0.
TEST(NumericValueTest, DenormalReadsAsZero) {
  // The last row is the smallest normal double and must survive; 2e-308 lies just below it and
  // becomes 0.
  const ValueCase cases[] = {
      {"4.9e-324", 0},
      {"2e-308", 0},
      {"-1e-310", 0},
      {"2.2250738585072014e-308", 2.2250738585072014e-308},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// The value, not the count of digits, picks the width. Up to 16 bits it wraps as a signed 16-bit
// number, so &HFFFF is 65535 - 65536 = -1, with leading zeros too; &H10000 needs 17 bits and stays
// 65536. Past 32 bits it overflows.
TEST(NumericValueTest, RadixForm) {
  const ValueCase cases[] = {
      {"&H20", 32},
      {"&h20", 32},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H00000000FFFF", -1},
      {"&H100000000", 0, ErrorCode::kOverflow},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&9", 0},
      {"&", 0},
      {"&H", 0},
      {"&HG", 0},
      {"&O37777777777", -1},
      {"&O40000000000", 0, ErrorCode::kOverflow},
      {"&H+20", 32},
      {"&H-0", 0},
      {"&H-1", 0, ErrorCode::kOverflow},
      {"&H-", 0, ErrorCode::kOverflow},
      {"&H+", 0, ErrorCode::kOverflow},
      {"&-5", 0, ErrorCode::kOverflow},
      {"&+5", 5},
      {"  &H20", 32},
      // No blank is skipped inside a radix number: a blank ends it.
      {"&H2 0", 2},
      {"&H20xyz", 32},
      {"&O78", 7},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// % and & refuse a point or an exponent even when the value is whole, as in "40.%" and "4e1&".
// After a radix number & also lifts the 16-bit wrap: &HFFFF& is 65535, but &HFFFF% is -1.
TEST(NumericValueTest, TypeMarks) {
  const ValueCase cases[] = {
      {"40#", 40},
      {"40!", 40},
      {"40.5#", 40.5},
      {"1e2!", 100},
      {"40 %", 40},
      {"40%", 40},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"32768%", 0, ErrorCode::kTypeMismatch},
      {"40.5%", 0, ErrorCode::kTypeMismatch},
      {"40.%", 0, ErrorCode::kTypeMismatch},
      {"4e1%", 0, ErrorCode::kTypeMismatch},
      {"40&", 40},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"2147483648&", 0, ErrorCode::kTypeMismatch},
      {"40.5&", 0, ErrorCode::kTypeMismatch},
      {"4e1&", 0, ErrorCode::kTypeMismatch},
      {"40.1234@", 40.1234},
      {"40@", 40},
      {"40.12345@", 0, ErrorCode::kTypeMismatch},
      {"4e1@", 0, ErrorCode::kTypeMismatch},
      {"abc%", 0},
      {"%", 0},
      {".%", 0, ErrorCode::kTypeMismatch},
      // Only the first mark is looked at; the rest of the text is ignored.
      {"40%%", 40},
      {"40#%", 40},
      // After a radix number.
      {"&HFFFF&", 65535},
      {"&HFFFFFFFF&", 4294967295.0},
      {"&HFFFF%", -1},
      {"&H8000%", -32768},
      {"&H10000%", 0, ErrorCode::kTypeMismatch},
      {"&H20#", 32},
      {"&H20!", 32},
      {"&H20@", 32},
      {"&H20 %", 32},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

// Only 128 bytes are read, counted from the first byte that is not a blank,
// a tab or a line feed when the text is that long.
TEST(NumericValueTest, ReadsOnly128Bytes) {
  // After 126 zeros the % is byte 128 and clashes with the point; after 127 it is byte 129, goes
  // unread, and the result is 0.
  const ValueCase cases[] = {
      {std::string(127, ' ') + "4", 4},
      {std::string(126, ' ') + "45", 45},
      {std::string(200, ' ') + "45", 45},
      {std::string(200, '\n') + "4\t" + std::string(200, ' '), 4},
      {"1" + std::string(126, '0') + "0", 1e127},
      {"1" + std::string(126, '0') + "00000", 1e127},
      {"1" + std::string(126, ' ') + "23", 12},
      {std::string(100, '\t') + std::string(127, '0') + "12", 1},
      {std::string(126, '0') + ".%", 0, ErrorCode::kTypeMismatch},
      {std::string(127, '0') + ".%", 0},
      {std::string(120, '0') + "40.5%", 0, ErrorCode::kTypeMismatch},
  };
  ExpectCases(std::begin(cases), std::end(cases));
}

struct PageCase {
  std::string text;
  std::int16_t pageLength;
  ErrorCode code = ErrorCode::kNone;
};

// Rounding comes before the range test: 32767.9 becomes 32767 and fits, 0.9 becomes 0 and gives
// 23. Errors are not replaced by 23.
TEST(PageLengthFromTextTest, RoundsDownAndKeepsTheWindow) {
  const PageCase cases[] = {
      {"", 23},
      {"40", 40},
      {"50.9", 50},
      {"32767.9", 32767},
      {"32767", 32767},
      {"1", 1},
      {"1.5", 1},
      {"0", 23},
      {"-3", 23},
      {"-0.5", 23},
      {"0.9", 23},
      {"1e5", 23},
      {"&HFFFF", 23},
      {"&HFFFF&", 23},
      {"&H7FFF", 32767},
      {"abc", 23},
      {"32768", 23},
      {" 40", 40},
      {"40abc", 40},
      {"4e1", 40},
      {"&H20", 32},
      {"4 0", 40},
      {"-5", 23},
      {"1e-400", 23},
      {"1e309", 0, ErrorCode::kOverflow},
      {"40.5%", 0, ErrorCode::kTypeMismatch},
  };
  for (const PageCase& row : cases) {
    SCOPED_TRACE("TOZPAGELENGTH=\"" + row.text + "\"");
    // 0 is outside 1..32767, so it cannot pass for a result.
    std::int16_t pageLength = 0;
    EXPECT_EQ(CodeOf([&] { pageLength = PageLengthFromText(row.text); }), row.code);
    if (row.code == ErrorCode::kNone) {
      EXPECT_EQ(pageLength, row.pageLength);
    }
  }
}

}  // namespace
}  // namespace toz
