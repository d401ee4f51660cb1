// The bytes that terminals send for keys, and the PC key strings they stand for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace toz {

// The modifier that counts in xterm's modifier parameter m = 1 + Shift 1 +
// Alt 2 + Ctrl 4, where Meta (8) counts as Alt and kitty's higher bits (its
// lock keys) are ignored. When more are held, Alt wins over Ctrl and Ctrl over
// Shift, as in the BIOS; m of 1 or less holds none.
enum class HeldModifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };
HeldModifier StrongestModifier(int m);

// The key string of `bytes` when they are exactly one listed sequence.
std::optional<std::string> FindKeySequence(std::string_view bytes);

// The key string of a control sequence (ESC, `introducer`, numeric
// `parameters`, `final`) that carries a modifier parameter m in one of the
// forms terminals send: CSI 1;m X, CSI n;m ~, SS3 m X or SS3 1;m X, where the
// unmodified sequence is a key that is sent in that form. The modifiers pick
// that key's BIOS column. None for any other sequence, and for a column that
// has no key (Alt with keypad 5).
std::optional<std::string> FindModifiedKey(char introducer,
                                           std::span<const int> parameters,
                                           char final);

// The scan code of the same key with Alt held, which wins over Ctrl and Shift
// as in the BIOS tables: Ctrl+Up (8Dh) gives Alt+Up (98h). Codes that already
// are Alt codes stay; keypad 5 has no Alt code.
std::optional<std::uint8_t> AltScanCode(std::uint8_t scanCode);

}  // namespace toz
