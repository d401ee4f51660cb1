// Code page 437, the character set of the PC screen and keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace toz {

// The glyph of `byte` encoded as UTF-8, one to three bytes: 01h is U+263A,
// 1Bh U+2190, DBh U+2588; 00h shows as a blank.
std::string Cp437ToUtf8(std::uint8_t byte);

// The byte a typed character gives: itself below 80h; for others the byte
// of 80h..FFh whose glyph it is (and a few look-alikes), or none.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace toz
