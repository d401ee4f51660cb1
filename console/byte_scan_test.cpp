#include "console/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace toz {
namespace {

// A word scan may stop early, never late: every clean prefix it reports must
// really be clean, and a text of a word or more that is clean passes whole.
TEST(ByteScanTest, CleanWordsNeverPassesAFlaggedByte) {
  struct ScanCase {
    const char* name;
    bool (*flagged)(std::uint64_t);
    std::string outside;  // bytes the scan must stop at
  } const cases[] = {
      {"control", [](std::uint64_t w) { return MayHoldControl(w); },
       std::string("\x00\x07\x1f", 3)},
      {"non-ASCII", [](std::uint64_t w) { return MayHoldNonAscii(w); },
       std::string("\x00\x1f\x7f\x80\xff", 5)},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t length = 0; length <= 24; ++length) {
      std::string clean(length, 'a');
      // Texts shorter than a word are left to the caller's byte loop.
      EXPECT_EQ(CleanWords(clean, c.flagged), length >= 8 ? length : 0);
      for (std::size_t at = 0; at < length; ++at) {
        for (char byte : c.outside) {
          std::string text = clean;
          text[at] = byte;
          EXPECT_LE(CleanWords(text, c.flagged), at) << "length " << length << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace toz
