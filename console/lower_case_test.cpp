/*
 * Checks LowerCase against an expectation worked out separately: first for each of the 256 byte
 * values alone, then for whole strings, including empty text and an extended key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "console/keyboard.h"

namespace toz {
namespace {

// The upper-case letters of code page 850 above 7Fh and their partners.
const std::map<std::uint8_t, std::uint8_t> kPairs = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94},
    {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4}, {0xB5, 0xA0}, {0xB6, 0x83}, {0xB7, 0x85},
    {0xC7, 0xC6}, {0xD2, 0x88}, {0xD3, 0x89}, {0xD4, 0x8A}, {0xD6, 0xA1}, {0xD7, 0x8C},
    {0xD8, 0x8B}, {0xDE, 0x8D}, {0xE0, 0xA2}, {0xE2, 0x93}, {0xE3, 0x95}, {0xE5, 0xE4},
    {0xE8, 0xE7}, {0xE9, 0xA3}, {0xEA, 0x96}, {0xEB, 0x97}, {0xED, 0xEC},
};

TEST(LowerCase, EveryByte) {
  // A map drops a repeated key silently, so the count shows that no pair was lost to a duplicate.
  ASSERT_EQ(kPairs.size(), 29u);
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    int expected = byte;
    if (byte >= 'A' && byte <= 'Z') {
      expected = byte + 0x20;
    } else if (const auto pair = kPairs.find(static_cast<std::uint8_t>(byte));
               pair != kPairs.end()) {
      // For example, 80h expects 87h, while 87h is not a key here and must stay 87h.
      expected = pair->second;
    }
    EXPECT_EQ(LowerCase(std::string(1, static_cast<char>(byte))),
              std::string(1, static_cast<char>(expected)));
  }
}

// Lowering goes byte by byte, so the scan code 48h after 00h changes to 68h as the letter H would.
TEST(LowerCase, Strings) {
  struct Case {
    std::string text;
    std::string lower;
  } cases[] = {
      {"", ""},
      {"Q", "q"},
      {"q", "q"},
      {"1", "1"},
      {"\x8e", "\x84"},
      {"\x84", "\x84"},
      {"\x98", "\x98"},
      {std::string("\0H", 2), std::string("\0h", 2)},  // Up
      {"More(Y/N/C)?", "more(y/n/c)?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LowerCase(c.text), c.lower);
  }
}

}  // namespace
}  // namespace toz
