// The bytes that terminals send for keys, and the PC key strings they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

enum class KeyKind : std::uint8_t {
  kExtended,   // the key string is 00h followed by the code (a PC scan code)
  kCharacter,  // the key string is the code itself
};

struct KeySequence {
  std::string_view bytes;  // what the terminal sends
  KeyKind kind;
  std::uint8_t code;
};

// The key string of `bytes` when they are exactly one known sequence.
std::optional<std::string> FindKeySequence(std::string_view bytes);

// The key string of `entry`: one byte, or 00h and the scan code.
std::string KeyString(const KeySequence& entry);

// The scan code of the same key with Alt held, which wins over Ctrl and Shift
// as in the BIOS tables: Ctrl+Up (8Dh) gives Alt+Up (98h). Codes that already
// are Alt codes stay; keypad 5 has no Alt code.
std::optional<std::uint8_t> AltScanCode(std::uint8_t scanCode);

}  // namespace toz
