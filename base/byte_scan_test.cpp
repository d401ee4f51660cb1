#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace toz {
namespace {

// Every length around the block sizes of the scan, and a byte of interest at
// every offset: the scan finds exactly the first one, whatever comes after.
TEST(ByteScanTest, FindsTheFirstByteInOrOutsideTheRange) {
  struct ScanCase {
    const char* name;
    std::size_t (*find)(std::string_view);
    char plain;         // a byte the scan passes
    std::string found;  // bytes the scan stops at
  } const cases[] = {
      {"in 09..0D", FindInRange<0x09, 0x0D>, 'a', std::string("\x09\x0a\x0d", 3)},
      {"in 00..1A", FindInRange<0x00, 0x1A>, '\x1b', std::string("\x00\x1a", 2)},
      {"outside 20..7E", FindOutsideRange<0x20, 0x7E>, '~', std::string("\x00\x1f\x7f\x80\xff", 5)},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string clean(length, c.plain);
      EXPECT_EQ(c.find(clean), length);
      for (std::size_t at = 0; at < length; ++at) {
        for (char byte : c.found) {
          std::string text = clean;
          text[at] = byte;
          if (at + 1 < length) {
            text[length - 1] = byte;  // a later hit changes nothing
          }
          EXPECT_EQ(c.find(text), at) << "length " << length << " at " << at;
        }
      }
    }
  }
}

// The same lengths for the test of a whole text: clean bytes from both sides
// of the range pass, and one byte in it anywhere is seen.
TEST(ByteScanTest, TellsWhetherNoByteIsInTheRange) {
  struct NoneCase {
    const char* name;
    bool (*none)(std::string_view);
    std::string plain;  // bytes that are not in the range
    std::string found;  // bytes that are
  } const cases[] = {
      {"in 7F..FF", NoneInRange<0x7F, 0xFF>, std::string("\x00\x20~", 3), "\x7f\x80\xff"},
      {"in 09..0D", NoneInRange<0x09, 0x0D>, "\x08\x0e\xff", "\x09\x0b\x0d"},
  };
  for (const NoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string clean;
      for (std::size_t at = 0; at < length; ++at) {
        clean += c.plain[at % c.plain.size()];
      }
      EXPECT_TRUE(c.none(clean)) << "length " << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (char byte : c.found) {
          std::string text = clean;
          text[at] = byte;
          EXPECT_FALSE(c.none(text)) << "length " << length << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace toz
