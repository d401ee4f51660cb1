// Stand-ins for code page 437 glyphs on a terminal without UTF-8.
#pragma once

#include <cstdint>

namespace toz {

// A printable ASCII character that looks like the glyph of `byte`: the byte
// itself for 20h..7Eh, a blank for 00h, '+' for box corners, '#' for shades.
char AsciiStandIn(std::uint8_t byte);

}  // namespace toz
