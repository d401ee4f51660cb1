#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace toz {
namespace {

// The upper-case letters of code page 850 above 7Fh and their lower-case
// partners. The table is fixed: it does not follow the console's code page.
constexpr std::uint8_t kUpperToLower[][2] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94},
    {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4}, {0xB5, 0xA0}, {0xB6, 0x83}, {0xB7, 0x85},
    {0xC7, 0xC6}, {0xD2, 0x88}, {0xD3, 0x89}, {0xD4, 0x8A}, {0xD6, 0xA1}, {0xD7, 0x8C},
    {0xD8, 0x8B}, {0xDE, 0x8D}, {0xE0, 0xA2}, {0xE2, 0x93}, {0xE3, 0x95}, {0xE5, 0xE4},
    {0xE8, 0xE7}, {0xE9, 0xA3}, {0xEA, 0x96}, {0xEB, 0x97}, {0xED, 0xEC},
};

constexpr std::array<std::uint8_t, 256> MakeLowerTable() {
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = static_cast<std::uint8_t>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte);
  }
  for (const auto& pair : kUpperToLower) {
    table[pair[0]] = pair[1];
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kLower = MakeLowerTable();

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = static_cast<char>(kLower[static_cast<std::uint8_t>(c)]);
  }
  return lower;
}

}  // namespace toz
