#include "console/ascii_glyphs.h"

#include <string_view>

namespace toz {
namespace {

// Rows of 16 bytes: 00h..1Fh (faces, suits, arrows), then 7Fh..FFh
// (accented letters, box drawing, shades, Greek and maths signs).
constexpr std::string_view kLow =
    " oov***.#o#dqJJ*"
    "><|!PS_|^v><L-^v";
constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOdifen"
    "=+><()/~o..vn2# ";

}  // namespace

char AsciiStandIn(std::uint8_t byte) {
  if (byte < 0x20) {
    return kLow[byte];
  }
  if (byte == 0x7F) {
    return '^';  // the house glyph
  }
  if (byte > 0x7F) {
    return kHigh[byte - 0x80];
  }
  return static_cast<char>(byte);
}

}  // namespace toz
