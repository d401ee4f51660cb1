#include "console/key_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace toz {
namespace {

using namespace std::string_view_literals;

// What a key gives in one column: a PC scan code (the key string 00h and the
// code), a character (the key string is the code), or nothing.
struct Code {
  enum class Kind : std::uint8_t { kNone, kExtended, kCharacter };
  Kind kind = Kind::kNone;
  std::uint8_t value = 0;
};

constexpr Code Ext(std::uint8_t scanCode) {
  return {Code::Kind::kExtended, scanCode};
}
constexpr Code Chr(std::uint8_t character) {
  return {Code::Kind::kCharacter, character};
}
constexpr Code kNoKey{};

constexpr bool operator==(Code a, Code b) {
  return a.kind == b.kind && a.value == b.value;
}

// The forms in which terminals send a key's sequence with a modifier
// parameter m; each is made from the row of the unmodified sequence.
enum Form : std::uint8_t {
  kCsiOneM = 1,  // CSI 1;m X from CSI X or SS3 X (xterm, VTE, tmux and most others)
  kCsiNM = 2,    // CSI n;m ~ from CSI n ~
  kSs3M = 4,     // SS3 m X from SS3 X (konsole, VTE's keypad)
  kSs3OneM = 8,  // SS3 1;m X from SS3 X (older gnome-terminal)
};

// One sequence and its key. The bytes are held in the row itself, not
// pointed to, so that the table is constant data the loader never touches.
struct Row {
  static constexpr std::size_t kCapacity = 5;

  consteval Row(std::string_view sequence, Code key, std::uint8_t modifiedForms = 0)
      : size(static_cast<std::uint8_t>(sequence.size())), code(key), forms(modifiedForms) {
    if (sequence.size() > kCapacity) {
      throw "a sequence longer than a row holds";  // at compile time: an error
    }
    std::copy(sequence.begin(), sequence.end(), bytes);
  }
  constexpr std::string_view Bytes() const { return {bytes, size}; }

  char bytes[kCapacity] = {};
  std::uint8_t size;
  Code code;
  std::uint8_t forms;  // the Form values this sequence is also sent in
};

// One row per sequence, grouped by the terminals that send it. A sequence that
// is a prefix of longer ones (ESC, ESC [, ESC O, ESC ESC) stands for its key
// only when nothing can follow: after the escape wait.
//
// Not rows, but rules: the modified forms of a row (see Form), whose key is
// the column of kColumns that the modifier picks, and Alt sent as an ESC
// before a key's sequence (ESC CSI A is Alt+Up), which the decoder gives the
// Alt column of the key.
//
// Not listed, and so consumed without a key: Alt+keypad 5 (CSI 1;3E, 1;4E,
// 1;7E, 1;8E), the linux console's Pause (CSI P) and Macro key (CSI M, also
// st's Ctrl+Delete; with three bytes of 20h or more after it, an X10 mouse
// report that takes them), focus reports (CSI I, CSI O), paste brackets
// (CSI 200~, CSI 201~) and cursor position reports other than the Shift+F3
// look-alike (CSI r;cR).
constexpr Row kRows[] = {
    // Extended keys: the code is the scan code.
    // xterm family (xterm, VTE/gnome-terminal, konsole, alacritty, kitty legacy, Windows Terminal,
    // st), tmux, screen: cursor keys
    {"\033[A"sv, Ext(0x48), kCsiOneM},  // Up
    {"\033OA"sv, Ext(0x48)},            // Up
    {"\033[B"sv, Ext(0x50), kCsiOneM},  // Down
    {"\033OB"sv, Ext(0x50)},            // Down
    {"\033[C"sv, Ext(0x4D), kCsiOneM},  // Right
    {"\033OC"sv, Ext(0x4D)},            // Right
    {"\033[D"sv, Ext(0x4B), kCsiOneM},  // Left
    {"\033OD"sv, Ext(0x4B)},            // Left
    {"\033[H"sv, Ext(0x47), kCsiOneM},  // Home
    {"\033OH"sv, Ext(0x47)},            // Home
    {"\033[F"sv, Ext(0x4F), kCsiOneM},  // End
    {"\033OF"sv, Ext(0x4F)},            // End
    // keypad 5 with NumLock off (Begin / Clear); with Shift it gives the character 5, with Alt
    // no key
    {"\033[E"sv, Ext(0x4C), kCsiOneM},  // KP5
    {"\033OE"sv, Ext(0x4C), kSs3M},     // KP5
    {"\033[G"sv, Ext(0x4C)},            // KP5
    // VT220-style editing keys CSI n ~ (all terminals; 1~/4~ Home/End from tmux, screen, linux
    // console, PuTTY; 7~/8~ from rxvt)
    {"\033[2~"sv, Ext(0x52), kCsiNM},  // Ins
    {"\033[3~"sv, Ext(0x53), kCsiNM},  // Del
    {"\033[5~"sv, Ext(0x49), kCsiNM},  // PgUp
    {"\033[6~"sv, Ext(0x51), kCsiNM},  // PgDn
    {"\033[1~"sv, Ext(0x47)},          // Home
    {"\033[4~"sv, Ext(0x4F)},          // End
    {"\033[7~"sv, Ext(0x47)},          // Home
    {"\033[8~"sv, Ext(0x4F)},          // End
    {"\033O3~"sv, Ext(0x53)},          // Del
    // function keys F1-F4: SS3 P..S plain, CSI 1;m P..S modified (xterm, VTE, alacritty, WT, tmux),
    // SS3 m P..S (konsole) and SS3 1;m P..S (older gnome-terminal, terminfo gnome-256color)
    // modified
    {"\033OP"sv, Ext(0x3B), kCsiOneM | kSs3M | kSs3OneM},  // F1
    {"\033OQ"sv, Ext(0x3C), kCsiOneM | kSs3M | kSs3OneM},  // F2
    {"\033OR"sv, Ext(0x3D), kCsiOneM | kSs3M | kSs3OneM},  // F3
    {"\033OS"sv, Ext(0x3E), kCsiOneM | kSs3M | kSs3OneM},  // F4
    // function keys CSI n ~: F1-F4 as 11~-14~ (rxvt, PuTTY, old xterm), F5-F12 (all)
    {"\033[11~"sv, Ext(0x3B), kCsiNM},  // F1
    {"\033[12~"sv, Ext(0x3C), kCsiNM},  // F2
    {"\033[13~"sv, Ext(0x3D), kCsiNM},  // F3
    {"\033[14~"sv, Ext(0x3E), kCsiNM},  // F4
    {"\033[15~"sv, Ext(0x3F), kCsiNM},  // F5
    {"\033[17~"sv, Ext(0x40), kCsiNM},  // F6
    {"\033[18~"sv, Ext(0x41), kCsiNM},  // F7
    {"\033[19~"sv, Ext(0x42), kCsiNM},  // F8
    {"\033[20~"sv, Ext(0x43), kCsiNM},  // F9
    {"\033[21~"sv, Ext(0x44), kCsiNM},  // F10
    {"\033[23~"sv, Ext(0x85), kCsiNM},  // F11
    {"\033[24~"sv, Ext(0x86), kCsiNM},  // F12
    // linux console F1-F5, and Shift+F3..F10 sent as F13..F20 (linux console, rxvt, PuTTY;
    // Shift+F1/F2 there are indistinguishable from F11/F12)
    {"\033[[A"sv, Ext(0x3B)},   // F1
    {"\033[[B"sv, Ext(0x3C)},   // F2
    {"\033[[C"sv, Ext(0x3D)},   // F3
    {"\033[[D"sv, Ext(0x3E)},   // F4
    {"\033[[E"sv, Ext(0x3F)},   // F5
    {"\033[25~"sv, Ext(0x56)},  // Shift+F3
    {"\033[26~"sv, Ext(0x57)},  // Shift+F4
    {"\033[28~"sv, Ext(0x58)},  // Shift+F5
    {"\033[29~"sv, Ext(0x59)},  // Shift+F6
    {"\033[31~"sv, Ext(0x5A)},  // Shift+F7
    {"\033[32~"sv, Ext(0x5B)},  // Shift+F8
    {"\033[33~"sv, Ext(0x5C)},  // Shift+F9
    {"\033[34~"sv, Ext(0x5D)},  // Shift+F10
    // rxvt / rxvt-unicode modified keys
    {"\033[a"sv, Ext(0x48)},    // Shift+Up
    {"\033Oa"sv, Ext(0x8D)},    // Ctrl+Up
    {"\033[b"sv, Ext(0x50)},    // Shift+Down
    {"\033Ob"sv, Ext(0x91)},    // Ctrl+Down
    {"\033[c"sv, Ext(0x4D)},    // Shift+Right
    {"\033Oc"sv, Ext(0x74)},    // Ctrl+Right
    {"\033[d"sv, Ext(0x4B)},    // Shift+Left
    {"\033Od"sv, Ext(0x73)},    // Ctrl+Left
    {"\033[2$"sv, Ext(0x52)},   // Shift+Ins
    {"\033[2^"sv, Ext(0x92)},   // Ctrl+Ins
    {"\033[2@"sv, Ext(0x92)},   // Ctrl+Shift+Ins
    {"\033[3$"sv, Ext(0x53)},   // Shift+Del
    {"\033[3^"sv, Ext(0x93)},   // Ctrl+Del
    {"\033[3@"sv, Ext(0x93)},   // Ctrl+Shift+Del
    {"\033[5$"sv, Ext(0x49)},   // Shift+PgUp
    {"\033[5^"sv, Ext(0x84)},   // Ctrl+PgUp
    {"\033[5@"sv, Ext(0x84)},   // Ctrl+Shift+PgUp
    {"\033[6$"sv, Ext(0x51)},   // Shift+PgDn
    {"\033[6^"sv, Ext(0x76)},   // Ctrl+PgDn
    {"\033[6@"sv, Ext(0x76)},   // Ctrl+Shift+PgDn
    {"\033[7$"sv, Ext(0x47)},   // Shift+Home
    {"\033[7^"sv, Ext(0x77)},   // Ctrl+Home
    {"\033[7@"sv, Ext(0x77)},   // Ctrl+Shift+Home
    {"\033[8$"sv, Ext(0x4F)},   // Shift+End
    {"\033[8^"sv, Ext(0x75)},   // Ctrl+End
    {"\033[8@"sv, Ext(0x75)},   // Ctrl+Shift+End
    {"\033[1$"sv, Ext(0x47)},   // Shift+Home
    {"\033[1^"sv, Ext(0x77)},   // Ctrl+Home
    {"\033[1@"sv, Ext(0x77)},   // Ctrl+Shift+Home
    {"\033[4$"sv, Ext(0x4F)},   // Shift+End
    {"\033[4^"sv, Ext(0x75)},   // Ctrl+End
    {"\033[4@"sv, Ext(0x75)},   // Ctrl+Shift+End
    {"\033[11^"sv, Ext(0x5E)},  // Ctrl+F1
    {"\033[12^"sv, Ext(0x5F)},  // Ctrl+F2
    {"\033[13^"sv, Ext(0x60)},  // Ctrl+F3
    {"\033[14^"sv, Ext(0x61)},  // Ctrl+F4
    {"\033[15^"sv, Ext(0x62)},  // Ctrl+F5
    {"\033[17^"sv, Ext(0x63)},  // Ctrl+F6
    {"\033[18^"sv, Ext(0x64)},  // Ctrl+F7
    {"\033[19^"sv, Ext(0x65)},  // Ctrl+F8
    {"\033[20^"sv, Ext(0x66)},  // Ctrl+F9
    {"\033[21^"sv, Ext(0x67)},  // Ctrl+F10
    {"\033[23^"sv, Ext(0x89)},  // Ctrl+F11
    {"\033[24^"sv, Ext(0x8A)},  // Ctrl+F12
    {"\033[23$"sv, Ext(0x87)},  // Shift+F11
    {"\033[24$"sv, Ext(0x88)},  // Shift+F12
    {"\033[23@"sv, Ext(0x89)},  // Ctrl+Shift+F11
    {"\033[24@"sv, Ext(0x8A)},  // Ctrl+Shift+F12
    {"\033[25^"sv, Ext(0x60)},  // Ctrl+Shift+F3
    {"\033[26^"sv, Ext(0x61)},  // Ctrl+Shift+F4
    {"\033[28^"sv, Ext(0x62)},  // Ctrl+Shift+F5
    {"\033[29^"sv, Ext(0x63)},  // Ctrl+Shift+F6
    {"\033[31^"sv, Ext(0x64)},  // Ctrl+Shift+F7
    {"\033[32^"sv, Ext(0x65)},  // Ctrl+Shift+F8
    {"\033[33^"sv, Ext(0x66)},  // Ctrl+Shift+F9
    {"\033[34^"sv, Ext(0x67)},  // Ctrl+Shift+F10
    // Shift+Tab (all terminals). The linux console sends plain TAB for it with the kernel's
    // default keymap; its terminfo entry names ESC TAB as kcbt, which reads as Alt+Tab here.
    {"\033[Z"sv, Ext(0x0F)},  // Shift+Tab
    // Alt+character as ESC prefix (US layout; Alt wins over Shift and Ctrl as in the BIOS)
    {"\033a"sv, Ext(0x1E)},   // Alt+A
    {"\033b"sv, Ext(0x30)},   // Alt+B
    {"\033c"sv, Ext(0x2E)},   // Alt+C
    {"\033d"sv, Ext(0x20)},   // Alt+D
    {"\033e"sv, Ext(0x12)},   // Alt+E
    {"\033f"sv, Ext(0x21)},   // Alt+F
    {"\033g"sv, Ext(0x22)},   // Alt+G
    {"\033h"sv, Ext(0x23)},   // Alt+H
    {"\033i"sv, Ext(0x17)},   // Alt+I
    {"\033j"sv, Ext(0x24)},   // Alt+J
    {"\033k"sv, Ext(0x25)},   // Alt+K
    {"\033l"sv, Ext(0x26)},   // Alt+L
    {"\033m"sv, Ext(0x32)},   // Alt+M
    {"\033n"sv, Ext(0x31)},   // Alt+N
    {"\033o"sv, Ext(0x18)},   // Alt+O
    {"\033p"sv, Ext(0x19)},   // Alt+P
    {"\033q"sv, Ext(0x10)},   // Alt+Q
    {"\033r"sv, Ext(0x13)},   // Alt+R
    {"\033s"sv, Ext(0x1F)},   // Alt+S
    {"\033t"sv, Ext(0x14)},   // Alt+T
    {"\033u"sv, Ext(0x16)},   // Alt+U
    {"\033v"sv, Ext(0x2F)},   // Alt+V
    {"\033w"sv, Ext(0x11)},   // Alt+W
    {"\033x"sv, Ext(0x2D)},   // Alt+X
    {"\033y"sv, Ext(0x15)},   // Alt+Y
    {"\033z"sv, Ext(0x2C)},   // Alt+Z
    {"\033A"sv, Ext(0x1E)},   // Alt+Shift+A
    {"\033B"sv, Ext(0x30)},   // Alt+Shift+B
    {"\033C"sv, Ext(0x2E)},   // Alt+Shift+C
    {"\033D"sv, Ext(0x20)},   // Alt+Shift+D
    {"\033E"sv, Ext(0x12)},   // Alt+Shift+E
    {"\033F"sv, Ext(0x21)},   // Alt+Shift+F
    {"\033G"sv, Ext(0x22)},   // Alt+Shift+G
    {"\033H"sv, Ext(0x23)},   // Alt+Shift+H
    {"\033I"sv, Ext(0x17)},   // Alt+Shift+I
    {"\033J"sv, Ext(0x24)},   // Alt+Shift+J
    {"\033K"sv, Ext(0x25)},   // Alt+Shift+K
    {"\033L"sv, Ext(0x26)},   // Alt+Shift+L
    {"\033M"sv, Ext(0x32)},   // Alt+Shift+M
    {"\033N"sv, Ext(0x31)},   // Alt+Shift+N
    {"\033O"sv, Ext(0x18)},   // Alt+Shift+O (only when nothing follows)
    {"\033P"sv, Ext(0x19)},   // Alt+Shift+P
    {"\033Q"sv, Ext(0x10)},   // Alt+Shift+Q
    {"\033R"sv, Ext(0x13)},   // Alt+Shift+R
    {"\033S"sv, Ext(0x1F)},   // Alt+Shift+S
    {"\033T"sv, Ext(0x14)},   // Alt+Shift+T
    {"\033U"sv, Ext(0x16)},   // Alt+Shift+U
    {"\033V"sv, Ext(0x2F)},   // Alt+Shift+V
    {"\033W"sv, Ext(0x11)},   // Alt+Shift+W
    {"\033X"sv, Ext(0x2D)},   // Alt+Shift+X
    {"\033Y"sv, Ext(0x15)},   // Alt+Shift+Y
    {"\033Z"sv, Ext(0x2C)},   // Alt+Shift+Z
    {"\0331"sv, Ext(0x78)},   // Alt+1
    {"\0332"sv, Ext(0x79)},   // Alt+2
    {"\0333"sv, Ext(0x7A)},   // Alt+3
    {"\0334"sv, Ext(0x7B)},   // Alt+4
    {"\0335"sv, Ext(0x7C)},   // Alt+5
    {"\0336"sv, Ext(0x7D)},   // Alt+6
    {"\0337"sv, Ext(0x7E)},   // Alt+7
    {"\0338"sv, Ext(0x7F)},   // Alt+8
    {"\0339"sv, Ext(0x80)},   // Alt+9
    {"\0330"sv, Ext(0x81)},   // Alt+0
    {"\033!"sv, Ext(0x78)},   // Alt+Shift+1
    {"\033@"sv, Ext(0x79)},   // Alt+Shift+2
    {"\033#"sv, Ext(0x7A)},   // Alt+Shift+3
    {"\033$"sv, Ext(0x7B)},   // Alt+Shift+4
    {"\033%"sv, Ext(0x7C)},   // Alt+Shift+5
    {"\033^"sv, Ext(0x7D)},   // Alt+Shift+6
    {"\033&"sv, Ext(0x7E)},   // Alt+Shift+7
    {"\033*"sv, Ext(0x7F)},   // Alt+Shift+8
    {"\033("sv, Ext(0x80)},   // Alt+Shift+9
    {"\033)"sv, Ext(0x81)},   // Alt+Shift+0
    {"\033-"sv, Ext(0x82)},   // Alt+-
    {"\033_"sv, Ext(0x82)},   // Alt+Shift+-
    {"\033="sv, Ext(0x83)},   // Alt+=
    {"\033+"sv, Ext(0x83)},   // Alt+Shift+=
    {"\033["sv, Ext(0x1A)},   // Alt+[ (only when nothing follows)
    {"\033{"sv, Ext(0x1A)},   // Alt+Shift+[
    {"\033]"sv, Ext(0x1B)},   // Alt+]
    {"\033}"sv, Ext(0x1B)},   // Alt+Shift+]
    {"\033;"sv, Ext(0x27)},   // Alt+;
    {"\033:"sv, Ext(0x27)},   // Alt+Shift+;
    {"\033'"sv, Ext(0x28)},   // Alt+'
    {"\033\""sv, Ext(0x28)},  // Alt+Shift+'
    {"\033`"sv, Ext(0x29)},   // Alt+`
    {"\033~"sv, Ext(0x29)},   // Alt+Shift+`
    {"\033\\"sv, Ext(0x2B)},  // Alt+backslash
    {"\033|"sv, Ext(0x2B)},   // Alt+Shift+backslash
    {"\033,"sv, Ext(0x33)},   // Alt+,
    {"\033<"sv, Ext(0x33)},   // Alt+Shift+,
    {"\033."sv, Ext(0x34)},   // Alt+.
    {"\033>"sv, Ext(0x34)},   // Alt+Shift+.
    {"\033/"sv, Ext(0x35)},   // Alt+/
    {"\033\?"sv, Ext(0x35)},  // Alt+Shift+/
    // Alt+control key as ESC prefix
    {"\033\033"sv, Ext(0x01)},  // Alt+Esc
    {"\033\177"sv, Ext(0x0E)},  // Alt+Backspace
    {"\033\010"sv, Ext(0x0E)},  // Alt+Backspace (kbs=^H) / Ctrl+Alt+H
    {"\033\011"sv, Ext(0xA5)},  // Alt+Tab
    {"\033\015"sv, Ext(0x1C)},  // Alt+Enter
    {"\033\000"sv, Ext(0x79)},  // Ctrl+Alt+2 (also sent for Ctrl+Alt+Space)
    {"\033\001"sv, Ext(0x1E)},  // Ctrl+Alt+A
    {"\033\002"sv, Ext(0x30)},  // Ctrl+Alt+B
    {"\033\003"sv, Ext(0x2E)},  // Ctrl+Alt+C
    {"\033\004"sv, Ext(0x20)},  // Ctrl+Alt+D
    {"\033\005"sv, Ext(0x12)},  // Ctrl+Alt+E
    {"\033\006"sv, Ext(0x21)},  // Ctrl+Alt+F
    {"\033\007"sv, Ext(0x22)},  // Ctrl+Alt+G
    {"\033\012"sv, Ext(0x24)},  // Ctrl+Alt+J
    {"\033\013"sv, Ext(0x25)},  // Ctrl+Alt+K
    {"\033\014"sv, Ext(0x26)},  // Ctrl+Alt+L
    {"\033\016"sv, Ext(0x31)},  // Ctrl+Alt+N
    {"\033\017"sv, Ext(0x18)},  // Ctrl+Alt+O
    {"\033\020"sv, Ext(0x19)},  // Ctrl+Alt+P
    {"\033\021"sv, Ext(0x10)},  // Ctrl+Alt+Q
    {"\033\022"sv, Ext(0x13)},  // Ctrl+Alt+R
    {"\033\023"sv, Ext(0x1F)},  // Ctrl+Alt+S
    {"\033\024"sv, Ext(0x14)},  // Ctrl+Alt+T
    {"\033\025"sv, Ext(0x16)},  // Ctrl+Alt+U
    {"\033\026"sv, Ext(0x2F)},  // Ctrl+Alt+V
    {"\033\027"sv, Ext(0x11)},  // Ctrl+Alt+W
    {"\033\030"sv, Ext(0x2D)},  // Ctrl+Alt+X
    {"\033\031"sv, Ext(0x15)},  // Ctrl+Alt+Y
    {"\033\032"sv, Ext(0x2C)},  // Ctrl+Alt+Z
    {"\033\034"sv, Ext(0x2B)},  // Ctrl+Alt+backslash
    {"\033\035"sv, Ext(0x1B)},  // Ctrl+Alt+]
    {"\033\036"sv, Ext(0x7D)},  // Ctrl+Alt+6
    {"\033\037"sv, Ext(0x82)},  // Ctrl+Alt+-
    // single byte that is an extended key
    {"\000"sv, Ext(0x03)},  // Ctrl+2 / Ctrl+@ / Ctrl+Space (NUL)
    // Character keys: the code is the character.
    // keypad in application keypad mode (SS3 + final; VT220 / xterm / tmux / screen pass-through);
    // VTE and xterm send the operators and Enter with a modifier as SS3 m and the final
    {"\033Op"sv, Chr(0x30)},         // KP0
    {"\033Oq"sv, Chr(0x31)},         // KP1
    {"\033Or"sv, Chr(0x32)},         // KP2
    {"\033Os"sv, Chr(0x33)},         // KP3
    {"\033Ot"sv, Chr(0x34)},         // KP4
    {"\033Ou"sv, Chr(0x35)},         // KP5
    {"\033Ov"sv, Chr(0x36)},         // KP6
    {"\033Ow"sv, Chr(0x37)},         // KP7
    {"\033Ox"sv, Chr(0x38)},         // KP8
    {"\033Oy"sv, Chr(0x39)},         // KP9
    {"\033Oj"sv, Chr(0x2A), kSs3M},  // KP*
    {"\033Ok"sv, Chr(0x2B), kSs3M},  // KP+
    {"\033Ol"sv, Chr(0x2C)},         // KP,
    {"\033Om"sv, Chr(0x2D), kSs3M},  // KP-
    {"\033On"sv, Chr(0x2E)},         // KP.
    {"\033Oo"sv, Chr(0x2F), kSs3M},  // KP/
    {"\033OX"sv, Chr(0x3D)},         // KP=
    {"\033OM"sv, Chr(0x0D), kSs3M},  // KPEnter (also Shift+Enter in konsole)
    {"\033O "sv, Chr(0x20)},         // KP Space
    {"\033OI"sv, Chr(0x09)},         // KP Tab
    // single bytes that need translating (all other bytes 01h-7Eh are the character itself)
    {"\177"sv, Chr(0x08)},   // Backspace (kbs=^?)
    {"\010"sv, Chr(0x08)},   // Backspace (kbs=^H) / Ctrl+H / Ctrl+Backspace
    {"\033"sv, Chr(0x1B)},   // Escape (after the ESC timeout, nothing followed)
    {"\033 "sv, Chr(0x20)},  // Alt+Space
};

// The BIOS columns of the keys that have modified forms or an Alt code that
// differs from their own code: plain, Shift, Ctrl, Alt.
struct KeyColumns {
  Code plain;
  Code shift;
  Code ctrl;
  Code alt;
};

constexpr KeyColumns kColumns[] = {
    {Ext(0x3B), Ext(0x54), Ext(0x5E), Ext(0x68)},  // F1
    {Ext(0x3C), Ext(0x55), Ext(0x5F), Ext(0x69)},  // F2
    {Ext(0x3D), Ext(0x56), Ext(0x60), Ext(0x6A)},  // F3
    {Ext(0x3E), Ext(0x57), Ext(0x61), Ext(0x6B)},  // F4
    {Ext(0x3F), Ext(0x58), Ext(0x62), Ext(0x6C)},  // F5
    {Ext(0x40), Ext(0x59), Ext(0x63), Ext(0x6D)},  // F6
    {Ext(0x41), Ext(0x5A), Ext(0x64), Ext(0x6E)},  // F7
    {Ext(0x42), Ext(0x5B), Ext(0x65), Ext(0x6F)},  // F8
    {Ext(0x43), Ext(0x5C), Ext(0x66), Ext(0x70)},  // F9
    {Ext(0x44), Ext(0x5D), Ext(0x67), Ext(0x71)},  // F10
    {Ext(0x85), Ext(0x87), Ext(0x89), Ext(0x8B)},  // F11
    {Ext(0x86), Ext(0x88), Ext(0x8A), Ext(0x8C)},  // F12
    // The separate block: Shift gives the plain code (the keyboard sends a
    // Shift release first), Alt the scan code + 50h.
    {Ext(0x47), Ext(0x47), Ext(0x77), Ext(0x97)},  // Home
    {Ext(0x48), Ext(0x48), Ext(0x8D), Ext(0x98)},  // Up
    {Ext(0x49), Ext(0x49), Ext(0x84), Ext(0x99)},  // PgUp
    {Ext(0x4B), Ext(0x4B), Ext(0x73), Ext(0x9B)},  // Left
    {Ext(0x4D), Ext(0x4D), Ext(0x74), Ext(0x9D)},  // Right
    {Ext(0x4F), Ext(0x4F), Ext(0x75), Ext(0x9F)},  // End
    {Ext(0x50), Ext(0x50), Ext(0x91), Ext(0xA0)},  // Down
    {Ext(0x51), Ext(0x51), Ext(0x76), Ext(0xA1)},  // PgDn
    {Ext(0x52), Ext(0x52), Ext(0x92), Ext(0xA2)},  // Ins
    {Ext(0x53), Ext(0x53), Ext(0x93), Ext(0xA3)},  // Del
    // Keypad keys: Shift reverses NumLock, and Alt with the keypad enters a
    // character code, so keypad 5 has no Alt code.
    {Ext(0x4C), Chr('5'), Ext(0x8F), kNoKey},      // keypad 5
    {Chr('*'), Chr('*'), Ext(0x96), Ext(0x37)},    // keypad *
    {Chr('+'), Chr('+'), Ext(0x90), Ext(0x4E)},    // keypad +
    {Chr('-'), Chr('-'), Ext(0x8E), Ext(0x4A)},    // keypad -
    {Chr('/'), Chr('/'), Ext(0x95), Ext(0xA4)},    // keypad /
    {Chr('\r'), Chr('\r'), Chr('\n'), Ext(0xA6)},  // keypad Enter
    {kNoKey, Ext(0x0F), Ext(0x94), Ext(0xA5)},     // Tab: Shift+Tab, Ctrl+Tab, Alt+Tab
    {kNoKey, kNoKey, Ext(0x03), Ext(0x79)},        // 2: Ctrl+2, Alt+2
};

constexpr bool RowBefore(const Row& a, const Row& b) {
  return a.Bytes() < b.Bytes();
}

// kRows in the order of their bytes, for a binary search; made by the
// compiler, so nothing is built when the program runs.
constexpr auto kSorted = [] {
  auto rows = std::to_array(kRows);
  std::sort(rows.begin(), rows.end(), RowBefore);
  return rows;
}();

constexpr bool EachSequenceOnce() {
  return std::adjacent_find(kSorted.begin(), kSorted.end(), [](const Row& a, const Row& b) {
           return a.Bytes() == b.Bytes();
         }) == kSorted.end();
}
static_assert(EachSequenceOnce(), "a sequence is listed twice");

const Row* FindRow(std::string_view bytes) {
  const auto found = std::lower_bound(
      kSorted.begin(), kSorted.end(), bytes,
      [](const Row& row, std::string_view wanted) { return row.Bytes() < wanted; });
  if (found == kSorted.end() || found->Bytes() != bytes) {
    return nullptr;
  }
  return &*found;
}

std::optional<std::string> KeyString(Code code) {
  const char value = static_cast<char>(code.value);
  switch (code.kind) {
    case Code::Kind::kExtended:
      return std::string{'\0', value};
    case Code::Kind::kCharacter:
      return std::string(1, value);
    case Code::Kind::kNone:
      break;
  }
  return std::nullopt;
}

const KeyColumns* FindColumns(Code plain) {
  for (const KeyColumns& key : kColumns) {
    if (key.plain == plain) {
      return &key;
    }
  }
  return nullptr;
}

// The column of the key that the modifier parameter m picks.
Code ModifiedColumn(const KeyColumns& key, int m) {
  switch (StrongestModifier(m)) {
    case HeldModifier::kAlt:
      return key.alt;
    case HeldModifier::kCtrl:
      return key.ctrl;
    case HeldModifier::kShift:
      return key.shift;
    case HeldModifier::kNone:
      break;
  }
  return key.plain;
}

// The row that a modified form is made from, when the row takes that form.
const Row* FindModifiedRow(Form form, std::string_view base) {
  const Row* row = FindRow(base);
  return row != nullptr && (row->forms & form) != 0 ? row : nullptr;
}

}  // namespace

HeldModifier StrongestModifier(int m) {
  const int mask = m > 0 ? m - 1 : 0;
  if ((mask & (2 | 8)) != 0) {
    return HeldModifier::kAlt;
  }
  if ((mask & 4) != 0) {
    return HeldModifier::kCtrl;
  }
  if ((mask & 1) != 0) {
    return HeldModifier::kShift;
  }
  return HeldModifier::kNone;
}

std::optional<std::string> FindKeySequence(std::string_view bytes) {
  if (const Row* row = FindRow(bytes)) {
    return KeyString(row->code);
  }
  return std::nullopt;
}

std::optional<std::string> FindModifiedKey(char introducer,
                                           std::span<const int> parameters,
                                           char final) {
  if (parameters.empty() || parameters.back() < 2) {
    return std::nullopt;  // m = 1 is no modifier, and CSI 1;1R a cursor report
  }
  const std::string csiFinal{'\x1b', '[', final};
  const std::string ss3Final{'\x1b', 'O', final};
  const Row* row = nullptr;
  if (introducer == '[' && parameters.size() == 2 && final == '~') {
    row = FindModifiedRow(kCsiNM, "\x1b[" + std::to_string(parameters[0]) + "~");
  } else if (introducer == '[' && parameters.size() == 2 && parameters[0] == 1) {
    row = FindModifiedRow(kCsiOneM, csiFinal);
    if (row == nullptr) {
      row = FindModifiedRow(kCsiOneM, ss3Final);  // F1-F4 have SS3 P-S alone
    }
  } else if (introducer == 'O' && parameters.size() == 1) {
    row = FindModifiedRow(kSs3M, ss3Final);
  } else if (introducer == 'O' && parameters.size() == 2 && parameters[0] == 1) {
    row = FindModifiedRow(kSs3OneM, ss3Final);
  }
  const KeyColumns* key = row != nullptr ? FindColumns(row->code) : nullptr;
  if (key == nullptr) {
    return std::nullopt;
  }
  return KeyString(ModifiedColumn(*key, parameters.back()));
}

std::optional<std::uint8_t> AltScanCode(std::uint8_t scanCode) {
  const Code code = Ext(scanCode);
  for (const KeyColumns& key : kColumns) {
    if (code == key.plain || code == key.shift || code == key.ctrl || code == key.alt) {
      if (key.alt.kind != Code::Kind::kExtended) {
        return std::nullopt;
      }
      return key.alt.value;
    }
  }
  // Alt+letters, Alt+digits and the other Alt codes have no other column.
  return scanCode;
}

}  // namespace toz
