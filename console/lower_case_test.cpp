#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/keyboard.h"

namespace toz {
namespace {

// Code page 850's bytes 80h..FFh as the Unicode characters they show: the
// chart the upper-case letters and their partners are read from.
constexpr char32_t kCodePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Whether a character is a capital letter of Latin-1, whose small letter
// lies 20h further on.
bool IsLatin1Capital(char32_t character) {
  return character >= 0xC0 && character <= 0xDE && character != 0xD7;
}

// The lower-case form of `byte`: A..Z become a..z; above 7Fh each capital
// of the chart becomes the byte of its small letter, but for capital eth
// (D1h), which stays as it is; every other byte stays.
int ExpectedLower(int byte) {
  if (byte >= 'A' && byte <= 'Z') {
    return byte + 0x20;
  }
  if (byte < 0x80 || byte == 0xD1 || !IsLatin1Capital(kCodePage850[byte - 0x80])) {
    return byte;
  }
  for (int partner = 0x80; partner < 0x100; ++partner) {
    if (kCodePage850[partner - 0x80] == kCodePage850[byte - 0x80] + 0x20) {
      return partner;
    }
  }
  ADD_FAILURE() << "no small letter for " << byte;
  return byte;
}

// Every byte, alone and as the second byte of an extended key, whose
// leading 00h stays.
TEST(LowerCase, EveryByteAloneAndInAnExtendedKey) {
  int changedAbove7F = 0;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char expected = static_cast<char>(ExpectedLower(byte));
    changedAbove7F += byte > 0x7F && expected != static_cast<char>(byte);
    EXPECT_EQ(LowerCase(std::string(1, static_cast<char>(byte))), std::string(1, expected));
    EXPECT_EQ(LowerCase(std::string{'\0', static_cast<char>(byte)}), (std::string{'\0', expected}));
  }
  EXPECT_EQ(changedAbove7F, 29);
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
