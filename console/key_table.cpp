#include "console/key_table.h"

#include <string_view>
#include <unordered_map>

namespace toz {
namespace {

using namespace std::string_view_literals;
constexpr KeyKind kExtended = KeyKind::kExtended;
constexpr KeyKind kCharacter = KeyKind::kCharacter;

// One row per sequence, grouped by the terminals that send it. A sequence that
// is a prefix of longer ones (ESC, ESC [, ESC O, ESC ESC) stands for its key
// only when nothing can follow: after the escape wait.
//
// Not listed, and so consumed without a key: Alt+keypad 5 (CSI 1;3E, 1;4E,
// 1;7E, 1;8E), the linux console's Pause (CSI P) and Macro key (CSI M), focus
// reports (CSI I, CSI O), paste brackets (CSI 200~, CSI 201~) and cursor
// position reports other than the Shift+F3 look-alike (CSI r;cR).
constexpr KeySequence kSequences[] = {
    // Extended keys: the code is the scan code.
    // xterm family (xterm, VTE/gnome-terminal, konsole, alacritty, kitty legacy, Windows Terminal,
    // st), tmux, screen: cursor keys
    {"\033[A"sv, kExtended, 0x48},     // Up
    {"\033OA"sv, kExtended, 0x48},     // Up
    {"\033[1;2A"sv, kExtended, 0x48},  // Shift+Up
    {"\033[1;3A"sv, kExtended, 0x98},  // Alt+Up
    {"\033[1;4A"sv, kExtended, 0x98},  // Alt+Shift+Up
    {"\033[1;5A"sv, kExtended, 0x8D},  // Ctrl+Up
    {"\033[1;6A"sv, kExtended, 0x8D},  // Ctrl+Shift+Up
    {"\033[1;7A"sv, kExtended, 0x98},  // Ctrl+Alt+Up
    {"\033[1;8A"sv, kExtended, 0x98},  // Ctrl+Alt+Shift+Up
    {"\033[B"sv, kExtended, 0x50},     // Down
    {"\033OB"sv, kExtended, 0x50},     // Down
    {"\033[1;2B"sv, kExtended, 0x50},  // Shift+Down
    {"\033[1;3B"sv, kExtended, 0xA0},  // Alt+Down
    {"\033[1;4B"sv, kExtended, 0xA0},  // Alt+Shift+Down
    {"\033[1;5B"sv, kExtended, 0x91},  // Ctrl+Down
    {"\033[1;6B"sv, kExtended, 0x91},  // Ctrl+Shift+Down
    {"\033[1;7B"sv, kExtended, 0xA0},  // Ctrl+Alt+Down
    {"\033[1;8B"sv, kExtended, 0xA0},  // Ctrl+Alt+Shift+Down
    {"\033[C"sv, kExtended, 0x4D},     // Right
    {"\033OC"sv, kExtended, 0x4D},     // Right
    {"\033[1;2C"sv, kExtended, 0x4D},  // Shift+Right
    {"\033[1;3C"sv, kExtended, 0x9D},  // Alt+Right
    {"\033[1;4C"sv, kExtended, 0x9D},  // Alt+Shift+Right
    {"\033[1;5C"sv, kExtended, 0x74},  // Ctrl+Right
    {"\033[1;6C"sv, kExtended, 0x74},  // Ctrl+Shift+Right
    {"\033[1;7C"sv, kExtended, 0x9D},  // Ctrl+Alt+Right
    {"\033[1;8C"sv, kExtended, 0x9D},  // Ctrl+Alt+Shift+Right
    {"\033[D"sv, kExtended, 0x4B},     // Left
    {"\033OD"sv, kExtended, 0x4B},     // Left
    {"\033[1;2D"sv, kExtended, 0x4B},  // Shift+Left
    {"\033[1;3D"sv, kExtended, 0x9B},  // Alt+Left
    {"\033[1;4D"sv, kExtended, 0x9B},  // Alt+Shift+Left
    {"\033[1;5D"sv, kExtended, 0x73},  // Ctrl+Left
    {"\033[1;6D"sv, kExtended, 0x73},  // Ctrl+Shift+Left
    {"\033[1;7D"sv, kExtended, 0x9B},  // Ctrl+Alt+Left
    {"\033[1;8D"sv, kExtended, 0x9B},  // Ctrl+Alt+Shift+Left
    {"\033[H"sv, kExtended, 0x47},     // Home
    {"\033OH"sv, kExtended, 0x47},     // Home
    {"\033[1;2H"sv, kExtended, 0x47},  // Shift+Home
    {"\033[1;3H"sv, kExtended, 0x97},  // Alt+Home
    {"\033[1;4H"sv, kExtended, 0x97},  // Alt+Shift+Home
    {"\033[1;5H"sv, kExtended, 0x77},  // Ctrl+Home
    {"\033[1;6H"sv, kExtended, 0x77},  // Ctrl+Shift+Home
    {"\033[1;7H"sv, kExtended, 0x97},  // Ctrl+Alt+Home
    {"\033[1;8H"sv, kExtended, 0x97},  // Ctrl+Alt+Shift+Home
    {"\033[F"sv, kExtended, 0x4F},     // End
    {"\033OF"sv, kExtended, 0x4F},     // End
    {"\033[1;2F"sv, kExtended, 0x4F},  // Shift+End
    {"\033[1;3F"sv, kExtended, 0x9F},  // Alt+End
    {"\033[1;4F"sv, kExtended, 0x9F},  // Alt+Shift+End
    {"\033[1;5F"sv, kExtended, 0x75},  // Ctrl+End
    {"\033[1;6F"sv, kExtended, 0x75},  // Ctrl+Shift+End
    {"\033[1;7F"sv, kExtended, 0x9F},  // Ctrl+Alt+End
    {"\033[1;8F"sv, kExtended, 0x9F},  // Ctrl+Alt+Shift+End
    // keypad 5 with NumLock off (Begin / Clear): plain and Ctrl; Shift gives the character 5, Alt
    // gives no key
    {"\033[E"sv, kExtended, 0x4C},     // KP5
    {"\033OE"sv, kExtended, 0x4C},     // KP5
    {"\033[G"sv, kExtended, 0x4C},     // KP5
    {"\033[1;5E"sv, kExtended, 0x8F},  // Ctrl+KP5
    {"\033[1;6E"sv, kExtended, 0x8F},  // Ctrl+Shift+KP5
    // VT220-style editing keys CSI n ~ (all terminals; 1~/4~ Home/End from tmux, screen, linux
    // console, PuTTY; 7~/8~ from rxvt)
    {"\033[2~"sv, kExtended, 0x52},    // Ins
    {"\033[3~"sv, kExtended, 0x53},    // Del
    {"\033[5~"sv, kExtended, 0x49},    // PgUp
    {"\033[6~"sv, kExtended, 0x51},    // PgDn
    {"\033[1~"sv, kExtended, 0x47},    // Home
    {"\033[4~"sv, kExtended, 0x4F},    // End
    {"\033[7~"sv, kExtended, 0x47},    // Home
    {"\033[8~"sv, kExtended, 0x4F},    // End
    {"\033[2;2~"sv, kExtended, 0x52},  // Shift+Ins
    {"\033[2;3~"sv, kExtended, 0xA2},  // Alt+Ins
    {"\033[2;4~"sv, kExtended, 0xA2},  // Alt+Shift+Ins
    {"\033[2;5~"sv, kExtended, 0x92},  // Ctrl+Ins
    {"\033[2;6~"sv, kExtended, 0x92},  // Ctrl+Shift+Ins
    {"\033[2;7~"sv, kExtended, 0xA2},  // Ctrl+Alt+Ins
    {"\033[2;8~"sv, kExtended, 0xA2},  // Ctrl+Alt+Shift+Ins
    {"\033[3;2~"sv, kExtended, 0x53},  // Shift+Del
    {"\033[3;3~"sv, kExtended, 0xA3},  // Alt+Del
    {"\033[3;4~"sv, kExtended, 0xA3},  // Alt+Shift+Del
    {"\033[3;5~"sv, kExtended, 0x93},  // Ctrl+Del
    {"\033[3;6~"sv, kExtended, 0x93},  // Ctrl+Shift+Del
    {"\033[3;7~"sv, kExtended, 0xA3},  // Ctrl+Alt+Del
    {"\033[3;8~"sv, kExtended, 0xA3},  // Ctrl+Alt+Shift+Del
    {"\033[5;2~"sv, kExtended, 0x49},  // Shift+PgUp
    {"\033[5;3~"sv, kExtended, 0x99},  // Alt+PgUp
    {"\033[5;4~"sv, kExtended, 0x99},  // Alt+Shift+PgUp
    {"\033[5;5~"sv, kExtended, 0x84},  // Ctrl+PgUp
    {"\033[5;6~"sv, kExtended, 0x84},  // Ctrl+Shift+PgUp
    {"\033[5;7~"sv, kExtended, 0x99},  // Ctrl+Alt+PgUp
    {"\033[5;8~"sv, kExtended, 0x99},  // Ctrl+Alt+Shift+PgUp
    {"\033[6;2~"sv, kExtended, 0x51},  // Shift+PgDn
    {"\033[6;3~"sv, kExtended, 0xA1},  // Alt+PgDn
    {"\033[6;4~"sv, kExtended, 0xA1},  // Alt+Shift+PgDn
    {"\033[6;5~"sv, kExtended, 0x76},  // Ctrl+PgDn
    {"\033[6;6~"sv, kExtended, 0x76},  // Ctrl+Shift+PgDn
    {"\033[6;7~"sv, kExtended, 0xA1},  // Ctrl+Alt+PgDn
    {"\033[6;8~"sv, kExtended, 0xA1},  // Ctrl+Alt+Shift+PgDn
    {"\033O3~"sv, kExtended, 0x53},    // Del
    // function keys F1-F4: SS3 P..S plain, CSI 1;m P..S modified (xterm, VTE, alacritty, WT, tmux),
    // SS3 m P..S (konsole) and SS3 1;m P..S (older gnome-terminal, terminfo gnome-256color)
    // modified
    {"\033OP"sv, kExtended, 0x3B},     // F1
    {"\033[1;2P"sv, kExtended, 0x54},  // Shift+F1
    {"\033[1;3P"sv, kExtended, 0x68},  // Alt+F1
    {"\033[1;4P"sv, kExtended, 0x68},  // Alt+Shift+F1
    {"\033[1;5P"sv, kExtended, 0x5E},  // Ctrl+F1
    {"\033[1;6P"sv, kExtended, 0x5E},  // Ctrl+Shift+F1
    {"\033[1;7P"sv, kExtended, 0x68},  // Ctrl+Alt+F1
    {"\033[1;8P"sv, kExtended, 0x68},  // Ctrl+Alt+Shift+F1
    {"\033O2P"sv, kExtended, 0x54},    // Shift+F1
    {"\033O3P"sv, kExtended, 0x68},    // Alt+F1
    {"\033O4P"sv, kExtended, 0x68},    // Alt+Shift+F1
    {"\033O5P"sv, kExtended, 0x5E},    // Ctrl+F1
    {"\033O6P"sv, kExtended, 0x5E},    // Ctrl+Shift+F1
    {"\033O7P"sv, kExtended, 0x68},    // Ctrl+Alt+F1
    {"\033O8P"sv, kExtended, 0x68},    // Ctrl+Alt+Shift+F1
    {"\033O1;2P"sv, kExtended, 0x54},  // Shift+F1
    {"\033O1;3P"sv, kExtended, 0x68},  // Alt+F1
    {"\033O1;4P"sv, kExtended, 0x68},  // Alt+Shift+F1
    {"\033O1;5P"sv, kExtended, 0x5E},  // Ctrl+F1
    {"\033O1;6P"sv, kExtended, 0x5E},  // Ctrl+Shift+F1
    {"\033O1;7P"sv, kExtended, 0x68},  // Ctrl+Alt+F1
    {"\033O1;8P"sv, kExtended, 0x68},  // Ctrl+Alt+Shift+F1
    {"\033OQ"sv, kExtended, 0x3C},     // F2
    {"\033[1;2Q"sv, kExtended, 0x55},  // Shift+F2
    {"\033[1;3Q"sv, kExtended, 0x69},  // Alt+F2
    {"\033[1;4Q"sv, kExtended, 0x69},  // Alt+Shift+F2
    {"\033[1;5Q"sv, kExtended, 0x5F},  // Ctrl+F2
    {"\033[1;6Q"sv, kExtended, 0x5F},  // Ctrl+Shift+F2
    {"\033[1;7Q"sv, kExtended, 0x69},  // Ctrl+Alt+F2
    {"\033[1;8Q"sv, kExtended, 0x69},  // Ctrl+Alt+Shift+F2
    {"\033O2Q"sv, kExtended, 0x55},    // Shift+F2
    {"\033O3Q"sv, kExtended, 0x69},    // Alt+F2
    {"\033O4Q"sv, kExtended, 0x69},    // Alt+Shift+F2
    {"\033O5Q"sv, kExtended, 0x5F},    // Ctrl+F2
    {"\033O6Q"sv, kExtended, 0x5F},    // Ctrl+Shift+F2
    {"\033O7Q"sv, kExtended, 0x69},    // Ctrl+Alt+F2
    {"\033O8Q"sv, kExtended, 0x69},    // Ctrl+Alt+Shift+F2
    {"\033O1;2Q"sv, kExtended, 0x55},  // Shift+F2
    {"\033O1;3Q"sv, kExtended, 0x69},  // Alt+F2
    {"\033O1;4Q"sv, kExtended, 0x69},  // Alt+Shift+F2
    {"\033O1;5Q"sv, kExtended, 0x5F},  // Ctrl+F2
    {"\033O1;6Q"sv, kExtended, 0x5F},  // Ctrl+Shift+F2
    {"\033O1;7Q"sv, kExtended, 0x69},  // Ctrl+Alt+F2
    {"\033O1;8Q"sv, kExtended, 0x69},  // Ctrl+Alt+Shift+F2
    {"\033OR"sv, kExtended, 0x3D},     // F3
    {"\033[1;2R"sv, kExtended, 0x56},  // Shift+F3
    {"\033[1;3R"sv, kExtended, 0x6A},  // Alt+F3
    {"\033[1;4R"sv, kExtended, 0x6A},  // Alt+Shift+F3
    {"\033[1;5R"sv, kExtended, 0x60},  // Ctrl+F3
    {"\033[1;6R"sv, kExtended, 0x60},  // Ctrl+Shift+F3
    {"\033[1;7R"sv, kExtended, 0x6A},  // Ctrl+Alt+F3
    {"\033[1;8R"sv, kExtended, 0x6A},  // Ctrl+Alt+Shift+F3
    {"\033O2R"sv, kExtended, 0x56},    // Shift+F3
    {"\033O3R"sv, kExtended, 0x6A},    // Alt+F3
    {"\033O4R"sv, kExtended, 0x6A},    // Alt+Shift+F3
    {"\033O5R"sv, kExtended, 0x60},    // Ctrl+F3
    {"\033O6R"sv, kExtended, 0x60},    // Ctrl+Shift+F3
    {"\033O7R"sv, kExtended, 0x6A},    // Ctrl+Alt+F3
    {"\033O8R"sv, kExtended, 0x6A},    // Ctrl+Alt+Shift+F3
    {"\033O1;2R"sv, kExtended, 0x56},  // Shift+F3
    {"\033O1;3R"sv, kExtended, 0x6A},  // Alt+F3
    {"\033O1;4R"sv, kExtended, 0x6A},  // Alt+Shift+F3
    {"\033O1;5R"sv, kExtended, 0x60},  // Ctrl+F3
    {"\033O1;6R"sv, kExtended, 0x60},  // Ctrl+Shift+F3
    {"\033O1;7R"sv, kExtended, 0x6A},  // Ctrl+Alt+F3
    {"\033O1;8R"sv, kExtended, 0x6A},  // Ctrl+Alt+Shift+F3
    {"\033OS"sv, kExtended, 0x3E},     // F4
    {"\033[1;2S"sv, kExtended, 0x57},  // Shift+F4
    {"\033[1;3S"sv, kExtended, 0x6B},  // Alt+F4
    {"\033[1;4S"sv, kExtended, 0x6B},  // Alt+Shift+F4
    {"\033[1;5S"sv, kExtended, 0x61},  // Ctrl+F4
    {"\033[1;6S"sv, kExtended, 0x61},  // Ctrl+Shift+F4
    {"\033[1;7S"sv, kExtended, 0x6B},  // Ctrl+Alt+F4
    {"\033[1;8S"sv, kExtended, 0x6B},  // Ctrl+Alt+Shift+F4
    {"\033O2S"sv, kExtended, 0x57},    // Shift+F4
    {"\033O3S"sv, kExtended, 0x6B},    // Alt+F4
    {"\033O4S"sv, kExtended, 0x6B},    // Alt+Shift+F4
    {"\033O5S"sv, kExtended, 0x61},    // Ctrl+F4
    {"\033O6S"sv, kExtended, 0x61},    // Ctrl+Shift+F4
    {"\033O7S"sv, kExtended, 0x6B},    // Ctrl+Alt+F4
    {"\033O8S"sv, kExtended, 0x6B},    // Ctrl+Alt+Shift+F4
    {"\033O1;2S"sv, kExtended, 0x57},  // Shift+F4
    {"\033O1;3S"sv, kExtended, 0x6B},  // Alt+F4
    {"\033O1;4S"sv, kExtended, 0x6B},  // Alt+Shift+F4
    {"\033O1;5S"sv, kExtended, 0x61},  // Ctrl+F4
    {"\033O1;6S"sv, kExtended, 0x61},  // Ctrl+Shift+F4
    {"\033O1;7S"sv, kExtended, 0x6B},  // Ctrl+Alt+F4
    {"\033O1;8S"sv, kExtended, 0x6B},  // Ctrl+Alt+Shift+F4
    // function keys CSI n ~: F1-F4 as 11~-14~ (rxvt, PuTTY, old xterm), F5-F12 (all)
    {"\033[11~"sv, kExtended, 0x3B},    // F1
    {"\033[11;2~"sv, kExtended, 0x54},  // Shift+F1
    {"\033[11;3~"sv, kExtended, 0x68},  // Alt+F1
    {"\033[11;4~"sv, kExtended, 0x68},  // Alt+Shift+F1
    {"\033[11;5~"sv, kExtended, 0x5E},  // Ctrl+F1
    {"\033[11;6~"sv, kExtended, 0x5E},  // Ctrl+Shift+F1
    {"\033[11;7~"sv, kExtended, 0x68},  // Ctrl+Alt+F1
    {"\033[11;8~"sv, kExtended, 0x68},  // Ctrl+Alt+Shift+F1
    {"\033[12~"sv, kExtended, 0x3C},    // F2
    {"\033[12;2~"sv, kExtended, 0x55},  // Shift+F2
    {"\033[12;3~"sv, kExtended, 0x69},  // Alt+F2
    {"\033[12;4~"sv, kExtended, 0x69},  // Alt+Shift+F2
    {"\033[12;5~"sv, kExtended, 0x5F},  // Ctrl+F2
    {"\033[12;6~"sv, kExtended, 0x5F},  // Ctrl+Shift+F2
    {"\033[12;7~"sv, kExtended, 0x69},  // Ctrl+Alt+F2
    {"\033[12;8~"sv, kExtended, 0x69},  // Ctrl+Alt+Shift+F2
    {"\033[13~"sv, kExtended, 0x3D},    // F3
    {"\033[13;2~"sv, kExtended, 0x56},  // Shift+F3
    {"\033[13;3~"sv, kExtended, 0x6A},  // Alt+F3
    {"\033[13;4~"sv, kExtended, 0x6A},  // Alt+Shift+F3
    {"\033[13;5~"sv, kExtended, 0x60},  // Ctrl+F3
    {"\033[13;6~"sv, kExtended, 0x60},  // Ctrl+Shift+F3
    {"\033[13;7~"sv, kExtended, 0x6A},  // Ctrl+Alt+F3
    {"\033[13;8~"sv, kExtended, 0x6A},  // Ctrl+Alt+Shift+F3
    {"\033[14~"sv, kExtended, 0x3E},    // F4
    {"\033[14;2~"sv, kExtended, 0x57},  // Shift+F4
    {"\033[14;3~"sv, kExtended, 0x6B},  // Alt+F4
    {"\033[14;4~"sv, kExtended, 0x6B},  // Alt+Shift+F4
    {"\033[14;5~"sv, kExtended, 0x61},  // Ctrl+F4
    {"\033[14;6~"sv, kExtended, 0x61},  // Ctrl+Shift+F4
    {"\033[14;7~"sv, kExtended, 0x6B},  // Ctrl+Alt+F4
    {"\033[14;8~"sv, kExtended, 0x6B},  // Ctrl+Alt+Shift+F4
    {"\033[15~"sv, kExtended, 0x3F},    // F5
    {"\033[15;2~"sv, kExtended, 0x58},  // Shift+F5
    {"\033[15;3~"sv, kExtended, 0x6C},  // Alt+F5
    {"\033[15;4~"sv, kExtended, 0x6C},  // Alt+Shift+F5
    {"\033[15;5~"sv, kExtended, 0x62},  // Ctrl+F5
    {"\033[15;6~"sv, kExtended, 0x62},  // Ctrl+Shift+F5
    {"\033[15;7~"sv, kExtended, 0x6C},  // Ctrl+Alt+F5
    {"\033[15;8~"sv, kExtended, 0x6C},  // Ctrl+Alt+Shift+F5
    {"\033[17~"sv, kExtended, 0x40},    // F6
    {"\033[17;2~"sv, kExtended, 0x59},  // Shift+F6
    {"\033[17;3~"sv, kExtended, 0x6D},  // Alt+F6
    {"\033[17;4~"sv, kExtended, 0x6D},  // Alt+Shift+F6
    {"\033[17;5~"sv, kExtended, 0x63},  // Ctrl+F6
    {"\033[17;6~"sv, kExtended, 0x63},  // Ctrl+Shift+F6
    {"\033[17;7~"sv, kExtended, 0x6D},  // Ctrl+Alt+F6
    {"\033[17;8~"sv, kExtended, 0x6D},  // Ctrl+Alt+Shift+F6
    {"\033[18~"sv, kExtended, 0x41},    // F7
    {"\033[18;2~"sv, kExtended, 0x5A},  // Shift+F7
    {"\033[18;3~"sv, kExtended, 0x6E},  // Alt+F7
    {"\033[18;4~"sv, kExtended, 0x6E},  // Alt+Shift+F7
    {"\033[18;5~"sv, kExtended, 0x64},  // Ctrl+F7
    {"\033[18;6~"sv, kExtended, 0x64},  // Ctrl+Shift+F7
    {"\033[18;7~"sv, kExtended, 0x6E},  // Ctrl+Alt+F7
    {"\033[18;8~"sv, kExtended, 0x6E},  // Ctrl+Alt+Shift+F7
    {"\033[19~"sv, kExtended, 0x42},    // F8
    {"\033[19;2~"sv, kExtended, 0x5B},  // Shift+F8
    {"\033[19;3~"sv, kExtended, 0x6F},  // Alt+F8
    {"\033[19;4~"sv, kExtended, 0x6F},  // Alt+Shift+F8
    {"\033[19;5~"sv, kExtended, 0x65},  // Ctrl+F8
    {"\033[19;6~"sv, kExtended, 0x65},  // Ctrl+Shift+F8
    {"\033[19;7~"sv, kExtended, 0x6F},  // Ctrl+Alt+F8
    {"\033[19;8~"sv, kExtended, 0x6F},  // Ctrl+Alt+Shift+F8
    {"\033[20~"sv, kExtended, 0x43},    // F9
    {"\033[20;2~"sv, kExtended, 0x5C},  // Shift+F9
    {"\033[20;3~"sv, kExtended, 0x70},  // Alt+F9
    {"\033[20;4~"sv, kExtended, 0x70},  // Alt+Shift+F9
    {"\033[20;5~"sv, kExtended, 0x66},  // Ctrl+F9
    {"\033[20;6~"sv, kExtended, 0x66},  // Ctrl+Shift+F9
    {"\033[20;7~"sv, kExtended, 0x70},  // Ctrl+Alt+F9
    {"\033[20;8~"sv, kExtended, 0x70},  // Ctrl+Alt+Shift+F9
    {"\033[21~"sv, kExtended, 0x44},    // F10
    {"\033[21;2~"sv, kExtended, 0x5D},  // Shift+F10
    {"\033[21;3~"sv, kExtended, 0x71},  // Alt+F10
    {"\033[21;4~"sv, kExtended, 0x71},  // Alt+Shift+F10
    {"\033[21;5~"sv, kExtended, 0x67},  // Ctrl+F10
    {"\033[21;6~"sv, kExtended, 0x67},  // Ctrl+Shift+F10
    {"\033[21;7~"sv, kExtended, 0x71},  // Ctrl+Alt+F10
    {"\033[21;8~"sv, kExtended, 0x71},  // Ctrl+Alt+Shift+F10
    {"\033[23~"sv, kExtended, 0x85},    // F11
    {"\033[23;2~"sv, kExtended, 0x87},  // Shift+F11
    {"\033[23;3~"sv, kExtended, 0x8B},  // Alt+F11
    {"\033[23;4~"sv, kExtended, 0x8B},  // Alt+Shift+F11
    {"\033[23;5~"sv, kExtended, 0x89},  // Ctrl+F11
    {"\033[23;6~"sv, kExtended, 0x89},  // Ctrl+Shift+F11
    {"\033[23;7~"sv, kExtended, 0x8B},  // Ctrl+Alt+F11
    {"\033[23;8~"sv, kExtended, 0x8B},  // Ctrl+Alt+Shift+F11
    {"\033[24~"sv, kExtended, 0x86},    // F12
    {"\033[24;2~"sv, kExtended, 0x88},  // Shift+F12
    {"\033[24;3~"sv, kExtended, 0x8C},  // Alt+F12
    {"\033[24;4~"sv, kExtended, 0x8C},  // Alt+Shift+F12
    {"\033[24;5~"sv, kExtended, 0x8A},  // Ctrl+F12
    {"\033[24;6~"sv, kExtended, 0x8A},  // Ctrl+Shift+F12
    {"\033[24;7~"sv, kExtended, 0x8C},  // Ctrl+Alt+F12
    {"\033[24;8~"sv, kExtended, 0x8C},  // Ctrl+Alt+Shift+F12
    // linux console F1-F5, and Shift+F3..F10 sent as F13..F20 (linux console, rxvt, PuTTY;
    // Shift+F1/F2 there are indistinguishable from F11/F12)
    {"\033[[A"sv, kExtended, 0x3B},   // F1
    {"\033[[B"sv, kExtended, 0x3C},   // F2
    {"\033[[C"sv, kExtended, 0x3D},   // F3
    {"\033[[D"sv, kExtended, 0x3E},   // F4
    {"\033[[E"sv, kExtended, 0x3F},   // F5
    {"\033[25~"sv, kExtended, 0x56},  // Shift+F3
    {"\033[26~"sv, kExtended, 0x57},  // Shift+F4
    {"\033[28~"sv, kExtended, 0x58},  // Shift+F5
    {"\033[29~"sv, kExtended, 0x59},  // Shift+F6
    {"\033[31~"sv, kExtended, 0x5A},  // Shift+F7
    {"\033[32~"sv, kExtended, 0x5B},  // Shift+F8
    {"\033[33~"sv, kExtended, 0x5C},  // Shift+F9
    {"\033[34~"sv, kExtended, 0x5D},  // Shift+F10
    // rxvt / rxvt-unicode modified keys
    {"\033[a"sv, kExtended, 0x48},    // Shift+Up
    {"\033Oa"sv, kExtended, 0x8D},    // Ctrl+Up
    {"\033[b"sv, kExtended, 0x50},    // Shift+Down
    {"\033Ob"sv, kExtended, 0x91},    // Ctrl+Down
    {"\033[c"sv, kExtended, 0x4D},    // Shift+Right
    {"\033Oc"sv, kExtended, 0x74},    // Ctrl+Right
    {"\033[d"sv, kExtended, 0x4B},    // Shift+Left
    {"\033Od"sv, kExtended, 0x73},    // Ctrl+Left
    {"\033[2$"sv, kExtended, 0x52},   // Shift+Ins
    {"\033[2^"sv, kExtended, 0x92},   // Ctrl+Ins
    {"\033[2@"sv, kExtended, 0x92},   // Ctrl+Shift+Ins
    {"\033[3$"sv, kExtended, 0x53},   // Shift+Del
    {"\033[3^"sv, kExtended, 0x93},   // Ctrl+Del
    {"\033[3@"sv, kExtended, 0x93},   // Ctrl+Shift+Del
    {"\033[5$"sv, kExtended, 0x49},   // Shift+PgUp
    {"\033[5^"sv, kExtended, 0x84},   // Ctrl+PgUp
    {"\033[5@"sv, kExtended, 0x84},   // Ctrl+Shift+PgUp
    {"\033[6$"sv, kExtended, 0x51},   // Shift+PgDn
    {"\033[6^"sv, kExtended, 0x76},   // Ctrl+PgDn
    {"\033[6@"sv, kExtended, 0x76},   // Ctrl+Shift+PgDn
    {"\033[7$"sv, kExtended, 0x47},   // Shift+Home
    {"\033[7^"sv, kExtended, 0x77},   // Ctrl+Home
    {"\033[7@"sv, kExtended, 0x77},   // Ctrl+Shift+Home
    {"\033[8$"sv, kExtended, 0x4F},   // Shift+End
    {"\033[8^"sv, kExtended, 0x75},   // Ctrl+End
    {"\033[8@"sv, kExtended, 0x75},   // Ctrl+Shift+End
    {"\033[1$"sv, kExtended, 0x47},   // Shift+Home
    {"\033[1^"sv, kExtended, 0x77},   // Ctrl+Home
    {"\033[1@"sv, kExtended, 0x77},   // Ctrl+Shift+Home
    {"\033[4$"sv, kExtended, 0x4F},   // Shift+End
    {"\033[4^"sv, kExtended, 0x75},   // Ctrl+End
    {"\033[4@"sv, kExtended, 0x75},   // Ctrl+Shift+End
    {"\033[11^"sv, kExtended, 0x5E},  // Ctrl+F1
    {"\033[12^"sv, kExtended, 0x5F},  // Ctrl+F2
    {"\033[13^"sv, kExtended, 0x60},  // Ctrl+F3
    {"\033[14^"sv, kExtended, 0x61},  // Ctrl+F4
    {"\033[15^"sv, kExtended, 0x62},  // Ctrl+F5
    {"\033[17^"sv, kExtended, 0x63},  // Ctrl+F6
    {"\033[18^"sv, kExtended, 0x64},  // Ctrl+F7
    {"\033[19^"sv, kExtended, 0x65},  // Ctrl+F8
    {"\033[20^"sv, kExtended, 0x66},  // Ctrl+F9
    {"\033[21^"sv, kExtended, 0x67},  // Ctrl+F10
    {"\033[23^"sv, kExtended, 0x89},  // Ctrl+F11
    {"\033[24^"sv, kExtended, 0x8A},  // Ctrl+F12
    {"\033[23$"sv, kExtended, 0x87},  // Shift+F11
    {"\033[24$"sv, kExtended, 0x88},  // Shift+F12
    {"\033[23@"sv, kExtended, 0x89},  // Ctrl+Shift+F11
    {"\033[24@"sv, kExtended, 0x8A},  // Ctrl+Shift+F12
    {"\033[25^"sv, kExtended, 0x60},  // Ctrl+Shift+F3
    {"\033[26^"sv, kExtended, 0x61},  // Ctrl+Shift+F4
    {"\033[28^"sv, kExtended, 0x62},  // Ctrl+Shift+F5
    {"\033[29^"sv, kExtended, 0x63},  // Ctrl+Shift+F6
    {"\033[31^"sv, kExtended, 0x64},  // Ctrl+Shift+F7
    {"\033[32^"sv, kExtended, 0x65},  // Ctrl+Shift+F8
    {"\033[33^"sv, kExtended, 0x66},  // Ctrl+Shift+F9
    {"\033[34^"sv, kExtended, 0x67},  // Ctrl+Shift+F10
    // Shift+Tab (all terminals; the linux console terminfo also names ESC TAB as kcbt, see notes)
    {"\033[Z"sv, kExtended, 0x0F},  // Shift+Tab
    // keypad operators in application keypad mode with modifiers (VTE, xterm; SS3 m final)
    {"\033O3j"sv, kExtended, 0x37},  // Alt+KP*
    {"\033O4j"sv, kExtended, 0x37},  // Alt+Shift+KP*
    {"\033O5j"sv, kExtended, 0x96},  // Ctrl+KP*
    {"\033O6j"sv, kExtended, 0x96},  // Ctrl+Shift+KP*
    {"\033O7j"sv, kExtended, 0x37},  // Ctrl+Alt+KP*
    {"\033O8j"sv, kExtended, 0x37},  // Ctrl+Alt+Shift+KP*
    {"\033O3k"sv, kExtended, 0x4E},  // Alt+KP+
    {"\033O4k"sv, kExtended, 0x4E},  // Alt+Shift+KP+
    {"\033O5k"sv, kExtended, 0x90},  // Ctrl+KP+
    {"\033O6k"sv, kExtended, 0x90},  // Ctrl+Shift+KP+
    {"\033O7k"sv, kExtended, 0x4E},  // Ctrl+Alt+KP+
    {"\033O8k"sv, kExtended, 0x4E},  // Ctrl+Alt+Shift+KP+
    {"\033O3m"sv, kExtended, 0x4A},  // Alt+KP-
    {"\033O4m"sv, kExtended, 0x4A},  // Alt+Shift+KP-
    {"\033O5m"sv, kExtended, 0x8E},  // Ctrl+KP-
    {"\033O6m"sv, kExtended, 0x8E},  // Ctrl+Shift+KP-
    {"\033O7m"sv, kExtended, 0x4A},  // Ctrl+Alt+KP-
    {"\033O8m"sv, kExtended, 0x4A},  // Ctrl+Alt+Shift+KP-
    {"\033O3o"sv, kExtended, 0xA4},  // Alt+KP/
    {"\033O4o"sv, kExtended, 0xA4},  // Alt+Shift+KP/
    {"\033O5o"sv, kExtended, 0x95},  // Ctrl+KP/
    {"\033O6o"sv, kExtended, 0x95},  // Ctrl+Shift+KP/
    {"\033O7o"sv, kExtended, 0xA4},  // Ctrl+Alt+KP/
    {"\033O8o"sv, kExtended, 0xA4},  // Ctrl+Alt+Shift+KP/
    {"\033O3M"sv, kExtended, 0xA6},  // Alt+KPEnter
    {"\033O4M"sv, kExtended, 0xA6},  // Alt+Shift+KPEnter
    {"\033O7M"sv, kExtended, 0xA6},  // Ctrl+Alt+KPEnter
    {"\033O8M"sv, kExtended, 0xA6},  // Ctrl+Alt+Shift+KPEnter
    // Alt as an ESC prefix before a plain special-key sequence (rxvt, linux console, tmux when Alt
    // was a separate ESC, xterm with metaSendsEscape)
    {"\033\033[A"sv, kExtended, 0x98},    // Alt+Up
    {"\033\033OA"sv, kExtended, 0x98},    // Alt+Up
    {"\033\033[B"sv, kExtended, 0xA0},    // Alt+Down
    {"\033\033OB"sv, kExtended, 0xA0},    // Alt+Down
    {"\033\033[C"sv, kExtended, 0x9D},    // Alt+Right
    {"\033\033OC"sv, kExtended, 0x9D},    // Alt+Right
    {"\033\033[D"sv, kExtended, 0x9B},    // Alt+Left
    {"\033\033OD"sv, kExtended, 0x9B},    // Alt+Left
    {"\033\033[H"sv, kExtended, 0x97},    // Alt+Home
    {"\033\033OH"sv, kExtended, 0x97},    // Alt+Home
    {"\033\033[F"sv, kExtended, 0x9F},    // Alt+End
    {"\033\033OF"sv, kExtended, 0x9F},    // Alt+End
    {"\033\033[2~"sv, kExtended, 0xA2},   // Alt+Ins
    {"\033\033[3~"sv, kExtended, 0xA3},   // Alt+Del
    {"\033\033[5~"sv, kExtended, 0x99},   // Alt+PgUp
    {"\033\033[6~"sv, kExtended, 0xA1},   // Alt+PgDn
    {"\033\033[1~"sv, kExtended, 0x97},   // Alt+Home
    {"\033\033[4~"sv, kExtended, 0x9F},   // Alt+End
    {"\033\033[7~"sv, kExtended, 0x97},   // Alt+Home
    {"\033\033[8~"sv, kExtended, 0x9F},   // Alt+End
    {"\033\033OP"sv, kExtended, 0x68},    // Alt+F1
    {"\033\033OQ"sv, kExtended, 0x69},    // Alt+F2
    {"\033\033OR"sv, kExtended, 0x6A},    // Alt+F3
    {"\033\033OS"sv, kExtended, 0x6B},    // Alt+F4
    {"\033\033[11~"sv, kExtended, 0x68},  // Alt+F1
    {"\033\033[12~"sv, kExtended, 0x69},  // Alt+F2
    {"\033\033[13~"sv, kExtended, 0x6A},  // Alt+F3
    {"\033\033[14~"sv, kExtended, 0x6B},  // Alt+F4
    {"\033\033[15~"sv, kExtended, 0x6C},  // Alt+F5
    {"\033\033[17~"sv, kExtended, 0x6D},  // Alt+F6
    {"\033\033[18~"sv, kExtended, 0x6E},  // Alt+F7
    {"\033\033[19~"sv, kExtended, 0x6F},  // Alt+F8
    {"\033\033[20~"sv, kExtended, 0x70},  // Alt+F9
    {"\033\033[21~"sv, kExtended, 0x71},  // Alt+F10
    {"\033\033[23~"sv, kExtended, 0x8B},  // Alt+F11
    {"\033\033[24~"sv, kExtended, 0x8C},  // Alt+F12
    {"\033\033[[A"sv, kExtended, 0x68},   // Alt+F1
    {"\033\033[[B"sv, kExtended, 0x69},   // Alt+F2
    {"\033\033[[C"sv, kExtended, 0x6A},   // Alt+F3
    {"\033\033[[D"sv, kExtended, 0x6B},   // Alt+F4
    {"\033\033[[E"sv, kExtended, 0x6C},   // Alt+F5
    {"\033\033[Z"sv, kExtended, 0xA5},    // Alt+Shift+Tab
    // Alt+character as ESC prefix (US layout; Alt wins over Shift and Ctrl as in the BIOS)
    {"\033a"sv, kExtended, 0x1E},   // Alt+A
    {"\033b"sv, kExtended, 0x30},   // Alt+B
    {"\033c"sv, kExtended, 0x2E},   // Alt+C
    {"\033d"sv, kExtended, 0x20},   // Alt+D
    {"\033e"sv, kExtended, 0x12},   // Alt+E
    {"\033f"sv, kExtended, 0x21},   // Alt+F
    {"\033g"sv, kExtended, 0x22},   // Alt+G
    {"\033h"sv, kExtended, 0x23},   // Alt+H
    {"\033i"sv, kExtended, 0x17},   // Alt+I
    {"\033j"sv, kExtended, 0x24},   // Alt+J
    {"\033k"sv, kExtended, 0x25},   // Alt+K
    {"\033l"sv, kExtended, 0x26},   // Alt+L
    {"\033m"sv, kExtended, 0x32},   // Alt+M
    {"\033n"sv, kExtended, 0x31},   // Alt+N
    {"\033o"sv, kExtended, 0x18},   // Alt+O
    {"\033p"sv, kExtended, 0x19},   // Alt+P
    {"\033q"sv, kExtended, 0x10},   // Alt+Q
    {"\033r"sv, kExtended, 0x13},   // Alt+R
    {"\033s"sv, kExtended, 0x1F},   // Alt+S
    {"\033t"sv, kExtended, 0x14},   // Alt+T
    {"\033u"sv, kExtended, 0x16},   // Alt+U
    {"\033v"sv, kExtended, 0x2F},   // Alt+V
    {"\033w"sv, kExtended, 0x11},   // Alt+W
    {"\033x"sv, kExtended, 0x2D},   // Alt+X
    {"\033y"sv, kExtended, 0x15},   // Alt+Y
    {"\033z"sv, kExtended, 0x2C},   // Alt+Z
    {"\033A"sv, kExtended, 0x1E},   // Alt+Shift+A
    {"\033B"sv, kExtended, 0x30},   // Alt+Shift+B
    {"\033C"sv, kExtended, 0x2E},   // Alt+Shift+C
    {"\033D"sv, kExtended, 0x20},   // Alt+Shift+D
    {"\033E"sv, kExtended, 0x12},   // Alt+Shift+E
    {"\033F"sv, kExtended, 0x21},   // Alt+Shift+F
    {"\033G"sv, kExtended, 0x22},   // Alt+Shift+G
    {"\033H"sv, kExtended, 0x23},   // Alt+Shift+H
    {"\033I"sv, kExtended, 0x17},   // Alt+Shift+I
    {"\033J"sv, kExtended, 0x24},   // Alt+Shift+J
    {"\033K"sv, kExtended, 0x25},   // Alt+Shift+K
    {"\033L"sv, kExtended, 0x26},   // Alt+Shift+L
    {"\033M"sv, kExtended, 0x32},   // Alt+Shift+M
    {"\033N"sv, kExtended, 0x31},   // Alt+Shift+N
    {"\033O"sv, kExtended, 0x18},   // Alt+Shift+O (only when nothing follows)
    {"\033P"sv, kExtended, 0x19},   // Alt+Shift+P
    {"\033Q"sv, kExtended, 0x10},   // Alt+Shift+Q
    {"\033R"sv, kExtended, 0x13},   // Alt+Shift+R
    {"\033S"sv, kExtended, 0x1F},   // Alt+Shift+S
    {"\033T"sv, kExtended, 0x14},   // Alt+Shift+T
    {"\033U"sv, kExtended, 0x16},   // Alt+Shift+U
    {"\033V"sv, kExtended, 0x2F},   // Alt+Shift+V
    {"\033W"sv, kExtended, 0x11},   // Alt+Shift+W
    {"\033X"sv, kExtended, 0x2D},   // Alt+Shift+X
    {"\033Y"sv, kExtended, 0x15},   // Alt+Shift+Y
    {"\033Z"sv, kExtended, 0x2C},   // Alt+Shift+Z
    {"\0331"sv, kExtended, 0x78},   // Alt+1
    {"\0332"sv, kExtended, 0x79},   // Alt+2
    {"\0333"sv, kExtended, 0x7A},   // Alt+3
    {"\0334"sv, kExtended, 0x7B},   // Alt+4
    {"\0335"sv, kExtended, 0x7C},   // Alt+5
    {"\0336"sv, kExtended, 0x7D},   // Alt+6
    {"\0337"sv, kExtended, 0x7E},   // Alt+7
    {"\0338"sv, kExtended, 0x7F},   // Alt+8
    {"\0339"sv, kExtended, 0x80},   // Alt+9
    {"\0330"sv, kExtended, 0x81},   // Alt+0
    {"\033!"sv, kExtended, 0x78},   // Alt+Shift+1
    {"\033@"sv, kExtended, 0x79},   // Alt+Shift+2
    {"\033#"sv, kExtended, 0x7A},   // Alt+Shift+3
    {"\033$"sv, kExtended, 0x7B},   // Alt+Shift+4
    {"\033%"sv, kExtended, 0x7C},   // Alt+Shift+5
    {"\033^"sv, kExtended, 0x7D},   // Alt+Shift+6
    {"\033&"sv, kExtended, 0x7E},   // Alt+Shift+7
    {"\033*"sv, kExtended, 0x7F},   // Alt+Shift+8
    {"\033("sv, kExtended, 0x80},   // Alt+Shift+9
    {"\033)"sv, kExtended, 0x81},   // Alt+Shift+0
    {"\033-"sv, kExtended, 0x82},   // Alt+-
    {"\033_"sv, kExtended, 0x82},   // Alt+Shift+-
    {"\033="sv, kExtended, 0x83},   // Alt+=
    {"\033+"sv, kExtended, 0x83},   // Alt+Shift+=
    {"\033["sv, kExtended, 0x1A},   // Alt+[ (only when nothing follows)
    {"\033{"sv, kExtended, 0x1A},   // Alt+Shift+[
    {"\033]"sv, kExtended, 0x1B},   // Alt+]
    {"\033}"sv, kExtended, 0x1B},   // Alt+Shift+]
    {"\033;"sv, kExtended, 0x27},   // Alt+;
    {"\033:"sv, kExtended, 0x27},   // Alt+Shift+;
    {"\033'"sv, kExtended, 0x28},   // Alt+'
    {"\033\""sv, kExtended, 0x28},  // Alt+Shift+'
    {"\033`"sv, kExtended, 0x29},   // Alt+`
    {"\033~"sv, kExtended, 0x29},   // Alt+Shift+`
    {"\033\\"sv, kExtended, 0x2B},  // Alt+backslash
    {"\033|"sv, kExtended, 0x2B},   // Alt+Shift+backslash
    {"\033,"sv, kExtended, 0x33},   // Alt+,
    {"\033<"sv, kExtended, 0x33},   // Alt+Shift+,
    {"\033."sv, kExtended, 0x34},   // Alt+.
    {"\033>"sv, kExtended, 0x34},   // Alt+Shift+.
    {"\033/"sv, kExtended, 0x35},   // Alt+/
    {"\033\?"sv, kExtended, 0x35},  // Alt+Shift+/
    // Alt+control key as ESC prefix
    {"\033\033"sv, kExtended, 0x01},  // Alt+Esc
    {"\033\177"sv, kExtended, 0x0E},  // Alt+Backspace
    {"\033\010"sv, kExtended, 0x0E},  // Alt+Backspace (kbs=^H) / Ctrl+Alt+H
    {"\033\011"sv, kExtended, 0xA5},  // Alt+Tab
    {"\033\015"sv, kExtended, 0x1C},  // Alt+Enter
    {"\033\000"sv, kExtended, 0x79},  // Ctrl+Alt+2 (also sent for Ctrl+Alt+Space)
    {"\033\001"sv, kExtended, 0x1E},  // Ctrl+Alt+A
    {"\033\002"sv, kExtended, 0x30},  // Ctrl+Alt+B
    {"\033\003"sv, kExtended, 0x2E},  // Ctrl+Alt+C
    {"\033\004"sv, kExtended, 0x20},  // Ctrl+Alt+D
    {"\033\005"sv, kExtended, 0x12},  // Ctrl+Alt+E
    {"\033\006"sv, kExtended, 0x21},  // Ctrl+Alt+F
    {"\033\007"sv, kExtended, 0x22},  // Ctrl+Alt+G
    {"\033\012"sv, kExtended, 0x24},  // Ctrl+Alt+J
    {"\033\013"sv, kExtended, 0x25},  // Ctrl+Alt+K
    {"\033\014"sv, kExtended, 0x26},  // Ctrl+Alt+L
    {"\033\016"sv, kExtended, 0x31},  // Ctrl+Alt+N
    {"\033\017"sv, kExtended, 0x18},  // Ctrl+Alt+O
    {"\033\020"sv, kExtended, 0x19},  // Ctrl+Alt+P
    {"\033\021"sv, kExtended, 0x10},  // Ctrl+Alt+Q
    {"\033\022"sv, kExtended, 0x13},  // Ctrl+Alt+R
    {"\033\023"sv, kExtended, 0x1F},  // Ctrl+Alt+S
    {"\033\024"sv, kExtended, 0x14},  // Ctrl+Alt+T
    {"\033\025"sv, kExtended, 0x16},  // Ctrl+Alt+U
    {"\033\026"sv, kExtended, 0x2F},  // Ctrl+Alt+V
    {"\033\027"sv, kExtended, 0x11},  // Ctrl+Alt+W
    {"\033\030"sv, kExtended, 0x2D},  // Ctrl+Alt+X
    {"\033\031"sv, kExtended, 0x15},  // Ctrl+Alt+Y
    {"\033\032"sv, kExtended, 0x2C},  // Ctrl+Alt+Z
    {"\033\034"sv, kExtended, 0x2B},  // Ctrl+Alt+backslash
    {"\033\035"sv, kExtended, 0x1B},  // Ctrl+Alt+]
    {"\033\036"sv, kExtended, 0x7D},  // Ctrl+Alt+6
    {"\033\037"sv, kExtended, 0x82},  // Ctrl+Alt+-
    // single byte that is an extended key
    {"\000"sv, kExtended, 0x03},  // Ctrl+2 / Ctrl+@ / Ctrl+Space (NUL)
    // Character keys: the code is the character.
    // keypad in application keypad mode (SS3 + final; VT220 / xterm / tmux / screen pass-through)
    {"\033Op"sv, kCharacter, 0x30},     // KP0
    {"\033Oq"sv, kCharacter, 0x31},     // KP1
    {"\033Or"sv, kCharacter, 0x32},     // KP2
    {"\033Os"sv, kCharacter, 0x33},     // KP3
    {"\033Ot"sv, kCharacter, 0x34},     // KP4
    {"\033Ou"sv, kCharacter, 0x35},     // KP5
    {"\033Ov"sv, kCharacter, 0x36},     // KP6
    {"\033Ow"sv, kCharacter, 0x37},     // KP7
    {"\033Ox"sv, kCharacter, 0x38},     // KP8
    {"\033Oy"sv, kCharacter, 0x39},     // KP9
    {"\033Oj"sv, kCharacter, 0x2A},     // KP*
    {"\033Ok"sv, kCharacter, 0x2B},     // KP+
    {"\033Ol"sv, kCharacter, 0x2C},     // KP,
    {"\033Om"sv, kCharacter, 0x2D},     // KP-
    {"\033On"sv, kCharacter, 0x2E},     // KP.
    {"\033Oo"sv, kCharacter, 0x2F},     // KP/
    {"\033OX"sv, kCharacter, 0x3D},     // KP=
    {"\033OM"sv, kCharacter, 0x0D},     // KPEnter (also Shift+Enter in konsole)
    {"\033O "sv, kCharacter, 0x20},     // KP Space
    {"\033OI"sv, kCharacter, 0x09},     // KP Tab
    {"\033O2M"sv, kCharacter, 0x0D},    // Shift+KPEnter
    {"\033O5M"sv, kCharacter, 0x0A},    // Ctrl+KPEnter
    {"\033O6M"sv, kCharacter, 0x0A},    // Ctrl+Shift+KPEnter
    {"\033O2j"sv, kCharacter, 0x2A},    // Shift+KP*
    {"\033O2k"sv, kCharacter, 0x2B},    // Shift+KP+
    {"\033O2m"sv, kCharacter, 0x2D},    // Shift+KP-
    {"\033O2o"sv, kCharacter, 0x2F},    // Shift+KP/
    {"\033[1;2E"sv, kCharacter, 0x35},  // Shift+KP5
    {"\033O2E"sv, kCharacter, 0x35},    // Shift+KP5
    // single bytes that need translating (all other bytes 01h-7Eh are the character itself)
    {"\177"sv, kCharacter, 0x08},   // Backspace (kbs=^?)
    {"\010"sv, kCharacter, 0x08},   // Backspace (kbs=^H) / Ctrl+H / Ctrl+Backspace
    {"\033"sv, kCharacter, 0x1B},   // Escape (after the ESC timeout, nothing followed)
    {"\033 "sv, kCharacter, 0x20},  // Alt+Space
};

// The four BIOS columns of a key that has an Alt code; 0 where there is none.
struct KeyColumns {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

constexpr KeyColumns kColumns[] = {
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x4C, 0x00, 0x8F, 0x00},  // keypad 5: Alt and keypad keys enter character codes
    {0x00, 0x0F, 0x94, 0xA5},  // Tab: Shift+Tab, Ctrl+Tab, Alt+Tab
    {0x00, 0x00, 0x03, 0x79},  // 2: Ctrl+2, Alt+2
    {0x00, 0x00, 0x96, 0x37},  // keypad *
    {0x00, 0x00, 0x90, 0x4E},  // keypad +
    {0x00, 0x00, 0x8E, 0x4A},  // keypad -
    {0x00, 0x00, 0x95, 0xA4},  // keypad /
};

}  // namespace

std::string KeyString(const KeySequence& entry) {
  const char code = static_cast<char>(entry.code);
  return entry.kind == KeyKind::kExtended ? std::string{'\0', code} : std::string(1, code);
}

std::optional<std::string> FindKeySequence(std::string_view bytes) {
  static const std::unordered_map<std::string_view, const KeySequence*> index = [] {
    std::unordered_map<std::string_view, const KeySequence*> map;
    for (const KeySequence& entry : kSequences) {
      map.emplace(entry.bytes, &entry);
    }
    return map;
  }();
  const auto found = index.find(bytes);
  if (found == index.end()) {
    return std::nullopt;
  }
  return KeyString(*found->second);
}

std::optional<std::uint8_t> AltScanCode(std::uint8_t scanCode) {
  for (const KeyColumns& key : kColumns) {
    if (scanCode != 0 && (scanCode == key.plain || scanCode == key.shift || scanCode == key.ctrl ||
                          scanCode == key.alt)) {
      if (key.alt == 0) {
        return std::nullopt;
      }
      return key.alt;
    }
  }
  // Alt+letters, Alt+digits and the other Alt codes have no other column.
  return scanCode;
}

}  // namespace toz
