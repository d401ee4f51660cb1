/*
 * Feeds byte strings to KeyDecoder and compares the keys that come out, partly from two
 * tab-separated tables and partly from hand-written cases. The tables are parsed at run time into
 * rows by AddRows and Unescape; the cases spell out their bytes in C++ literals. Both mostly go
 * through Decode, which builds a fresh decoder, feeds it whole or byte by byte, drains it, and
 * lets the wait pass if something is still held. No test sleeps: a wait is a call of
 * TimeoutPassed() or a pause handed to Feed(). Keys are compared as hex text, so that NUL and
 * bytes from 80h up show in a failure message.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toz {
namespace {

// The decoding table as terminals document it: sequence, key, hex code. In
// the first block the key string is 00h and the code, in the second the code
// alone. `\e` is ESC, `\\` a backslash, `\xHH` any other byte.
constexpr std::string_view kExtendedRows = R"tsv(
# xterm family (xterm, VTE/gnome-terminal, konsole, alacritty, kitty legacy, Windows Terminal, st), tmux, screen: cursor keys
\e[A	Up	48
\eOA	Up	48
\e[1;2A	Shift+Up	48
\e[1;3A	Alt+Up	98
\e[1;4A	Alt+Shift+Up	98
\e[1;5A	Ctrl+Up	8D
\e[1;6A	Ctrl+Shift+Up	8D
\e[1;7A	Ctrl+Alt+Up	98
\e[1;8A	Ctrl+Alt+Shift+Up	98
\e[B	Down	50
\eOB	Down	50
\e[1;2B	Shift+Down	50
\e[1;3B	Alt+Down	A0
\e[1;4B	Alt+Shift+Down	A0
\e[1;5B	Ctrl+Down	91
\e[1;6B	Ctrl+Shift+Down	91
\e[1;7B	Ctrl+Alt+Down	A0
\e[1;8B	Ctrl+Alt+Shift+Down	A0
\e[C	Right	4D
\eOC	Right	4D
\e[1;2C	Shift+Right	4D
\e[1;3C	Alt+Right	9D
\e[1;4C	Alt+Shift+Right	9D
\e[1;5C	Ctrl+Right	74
\e[1;6C	Ctrl+Shift+Right	74
\e[1;7C	Ctrl+Alt+Right	9D
\e[1;8C	Ctrl+Alt+Shift+Right	9D
\e[D	Left	4B
\eOD	Left	4B
\e[1;2D	Shift+Left	4B
\e[1;3D	Alt+Left	9B
\e[1;4D	Alt+Shift+Left	9B
\e[1;5D	Ctrl+Left	73
\e[1;6D	Ctrl+Shift+Left	73
\e[1;7D	Ctrl+Alt+Left	9B
\e[1;8D	Ctrl+Alt+Shift+Left	9B
\e[H	Home	47
\eOH	Home	47
\e[1;2H	Shift+Home	47
\e[1;3H	Alt+Home	97
\e[1;4H	Alt+Shift+Home	97
\e[1;5H	Ctrl+Home	77
\e[1;6H	Ctrl+Shift+Home	77
\e[1;7H	Ctrl+Alt+Home	97
\e[1;8H	Ctrl+Alt+Shift+Home	97
\e[F	End	4F
\eOF	End	4F
\e[1;2F	Shift+End	4F
\e[1;3F	Alt+End	9F
\e[1;4F	Alt+Shift+End	9F
\e[1;5F	Ctrl+End	75
\e[1;6F	Ctrl+Shift+End	75
\e[1;7F	Ctrl+Alt+End	9F
\e[1;8F	Ctrl+Alt+Shift+End	9F
# keypad 5 with NumLock off (Begin / Clear): plain and Ctrl; Shift gives the character 5, Alt gives no key
\e[E	KP5	4C
\eOE	KP5	4C
\e[G	KP5	4C
\e[1;5E	Ctrl+KP5	8F
\e[1;6E	Ctrl+Shift+KP5	8F
# VT220-style editing keys CSI n ~ (all terminals; 1~/4~ Home/End from tmux, screen, linux console, PuTTY; 7~/8~ from rxvt)
\e[2~	Ins	52
\e[3~	Del	53
\e[5~	PgUp	49
\e[6~	PgDn	51
\e[1~	Home	47
\e[4~	End	4F
\e[7~	Home	47
\e[8~	End	4F
\e[2;2~	Shift+Ins	52
\e[2;3~	Alt+Ins	A2
\e[2;4~	Alt+Shift+Ins	A2
\e[2;5~	Ctrl+Ins	92
\e[2;6~	Ctrl+Shift+Ins	92
\e[2;7~	Ctrl+Alt+Ins	A2
\e[2;8~	Ctrl+Alt+Shift+Ins	A2
\e[3;2~	Shift+Del	53
\e[3;3~	Alt+Del	A3
\e[3;4~	Alt+Shift+Del	A3
\e[3;5~	Ctrl+Del	93
\e[3;6~	Ctrl+Shift+Del	93
\e[3;7~	Ctrl+Alt+Del	A3
\e[3;8~	Ctrl+Alt+Shift+Del	A3
\e[5;2~	Shift+PgUp	49
\e[5;3~	Alt+PgUp	99
\e[5;4~	Alt+Shift+PgUp	99
\e[5;5~	Ctrl+PgUp	84
\e[5;6~	Ctrl+Shift+PgUp	84
\e[5;7~	Ctrl+Alt+PgUp	99
\e[5;8~	Ctrl+Alt+Shift+PgUp	99
\e[6;2~	Shift+PgDn	51
\e[6;3~	Alt+PgDn	A1
\e[6;4~	Alt+Shift+PgDn	A1
\e[6;5~	Ctrl+PgDn	76
\e[6;6~	Ctrl+Shift+PgDn	76
\e[6;7~	Ctrl+Alt+PgDn	A1
\e[6;8~	Ctrl+Alt+Shift+PgDn	A1
\eO3~	Del	53
# function keys F1-F4: SS3 P..S plain, CSI 1;m P..S modified (xterm, VTE, alacritty, WT, tmux), SS3 m P..S (konsole) and SS3 1;m P..S (older gnome-terminal, terminfo gnome-256color) modified
\eOP	F1	3B
\e[1;2P	Shift+F1	54
\e[1;3P	Alt+F1	68
\e[1;4P	Alt+Shift+F1	68
\e[1;5P	Ctrl+F1	5E
\e[1;6P	Ctrl+Shift+F1	5E
\e[1;7P	Ctrl+Alt+F1	68
\e[1;8P	Ctrl+Alt+Shift+F1	68
\eO2P	Shift+F1	54
\eO3P	Alt+F1	68
\eO4P	Alt+Shift+F1	68
\eO5P	Ctrl+F1	5E
\eO6P	Ctrl+Shift+F1	5E
\eO7P	Ctrl+Alt+F1	68
\eO8P	Ctrl+Alt+Shift+F1	68
\eO1;2P	Shift+F1	54
\eO1;3P	Alt+F1	68
\eO1;4P	Alt+Shift+F1	68
\eO1;5P	Ctrl+F1	5E
\eO1;6P	Ctrl+Shift+F1	5E
\eO1;7P	Ctrl+Alt+F1	68
\eO1;8P	Ctrl+Alt+Shift+F1	68
\eOQ	F2	3C
\e[1;2Q	Shift+F2	55
\e[1;3Q	Alt+F2	69
\e[1;4Q	Alt+Shift+F2	69
\e[1;5Q	Ctrl+F2	5F
\e[1;6Q	Ctrl+Shift+F2	5F
\e[1;7Q	Ctrl+Alt+F2	69
\e[1;8Q	Ctrl+Alt+Shift+F2	69
\eO2Q	Shift+F2	55
\eO3Q	Alt+F2	69
\eO4Q	Alt+Shift+F2	69
\eO5Q	Ctrl+F2	5F
\eO6Q	Ctrl+Shift+F2	5F
\eO7Q	Ctrl+Alt+F2	69
\eO8Q	Ctrl+Alt+Shift+F2	69
\eO1;2Q	Shift+F2	55
\eO1;3Q	Alt+F2	69
\eO1;4Q	Alt+Shift+F2	69
\eO1;5Q	Ctrl+F2	5F
\eO1;6Q	Ctrl+Shift+F2	5F
\eO1;7Q	Ctrl+Alt+F2	69
\eO1;8Q	Ctrl+Alt+Shift+F2	69
\eOR	F3	3D
\e[1;2R	Shift+F3	56
\e[1;3R	Alt+F3	6A
\e[1;4R	Alt+Shift+F3	6A
\e[1;5R	Ctrl+F3	60
\e[1;6R	Ctrl+Shift+F3	60
\e[1;7R	Ctrl+Alt+F3	6A
\e[1;8R	Ctrl+Alt+Shift+F3	6A
\eO2R	Shift+F3	56
\eO3R	Alt+F3	6A
\eO4R	Alt+Shift+F3	6A
\eO5R	Ctrl+F3	60
\eO6R	Ctrl+Shift+F3	60
\eO7R	Ctrl+Alt+F3	6A
\eO8R	Ctrl+Alt+Shift+F3	6A
\eO1;2R	Shift+F3	56
\eO1;3R	Alt+F3	6A
\eO1;4R	Alt+Shift+F3	6A
\eO1;5R	Ctrl+F3	60
\eO1;6R	Ctrl+Shift+F3	60
\eO1;7R	Ctrl+Alt+F3	6A
\eO1;8R	Ctrl+Alt+Shift+F3	6A
\eOS	F4	3E
\e[1;2S	Shift+F4	57
\e[1;3S	Alt+F4	6B
\e[1;4S	Alt+Shift+F4	6B
\e[1;5S	Ctrl+F4	61
\e[1;6S	Ctrl+Shift+F4	61
\e[1;7S	Ctrl+Alt+F4	6B
\e[1;8S	Ctrl+Alt+Shift+F4	6B
\eO2S	Shift+F4	57
\eO3S	Alt+F4	6B
\eO4S	Alt+Shift+F4	6B
\eO5S	Ctrl+F4	61
\eO6S	Ctrl+Shift+F4	61
\eO7S	Ctrl+Alt+F4	6B
\eO8S	Ctrl+Alt+Shift+F4	6B
\eO1;2S	Shift+F4	57
\eO1;3S	Alt+F4	6B
\eO1;4S	Alt+Shift+F4	6B
\eO1;5S	Ctrl+F4	61
\eO1;6S	Ctrl+Shift+F4	61
\eO1;7S	Ctrl+Alt+F4	6B
\eO1;8S	Ctrl+Alt+Shift+F4	6B
# function keys CSI n ~: F1-F4 as 11~-14~ (rxvt, PuTTY, old xterm), F5-F12 (all)
\e[11~	F1	3B
\e[11;2~	Shift+F1	54
\e[11;3~	Alt+F1	68
\e[11;4~	Alt+Shift+F1	68
\e[11;5~	Ctrl+F1	5E
\e[11;6~	Ctrl+Shift+F1	5E
\e[11;7~	Ctrl+Alt+F1	68
\e[11;8~	Ctrl+Alt+Shift+F1	68
\e[12~	F2	3C
\e[12;2~	Shift+F2	55
\e[12;3~	Alt+F2	69
\e[12;4~	Alt+Shift+F2	69
\e[12;5~	Ctrl+F2	5F
\e[12;6~	Ctrl+Shift+F2	5F
\e[12;7~	Ctrl+Alt+F2	69
\e[12;8~	Ctrl+Alt+Shift+F2	69
\e[13~	F3	3D
\e[13;2~	Shift+F3	56
\e[13;3~	Alt+F3	6A
\e[13;4~	Alt+Shift+F3	6A
\e[13;5~	Ctrl+F3	60
\e[13;6~	Ctrl+Shift+F3	60
\e[13;7~	Ctrl+Alt+F3	6A
\e[13;8~	Ctrl+Alt+Shift+F3	6A
\e[14~	F4	3E
\e[14;2~	Shift+F4	57
\e[14;3~	Alt+F4	6B
\e[14;4~	Alt+Shift+F4	6B
\e[14;5~	Ctrl+F4	61
\e[14;6~	Ctrl+Shift+F4	61
\e[14;7~	Ctrl+Alt+F4	6B
\e[14;8~	Ctrl+Alt+Shift+F4	6B
\e[15~	F5	3F
\e[15;2~	Shift+F5	58
\e[15;3~	Alt+F5	6C
\e[15;4~	Alt+Shift+F5	6C
\e[15;5~	Ctrl+F5	62
\e[15;6~	Ctrl+Shift+F5	62
\e[15;7~	Ctrl+Alt+F5	6C
\e[15;8~	Ctrl+Alt+Shift+F5	6C
\e[17~	F6	40
\e[17;2~	Shift+F6	59
\e[17;3~	Alt+F6	6D
\e[17;4~	Alt+Shift+F6	6D
\e[17;5~	Ctrl+F6	63
\e[17;6~	Ctrl+Shift+F6	63
\e[17;7~	Ctrl+Alt+F6	6D
\e[17;8~	Ctrl+Alt+Shift+F6	6D
\e[18~	F7	41
\e[18;2~	Shift+F7	5A
\e[18;3~	Alt+F7	6E
\e[18;4~	Alt+Shift+F7	6E
\e[18;5~	Ctrl+F7	64
\e[18;6~	Ctrl+Shift+F7	64
\e[18;7~	Ctrl+Alt+F7	6E
\e[18;8~	Ctrl+Alt+Shift+F7	6E
\e[19~	F8	42
\e[19;2~	Shift+F8	5B
\e[19;3~	Alt+F8	6F
\e[19;4~	Alt+Shift+F8	6F
\e[19;5~	Ctrl+F8	65
\e[19;6~	Ctrl+Shift+F8	65
\e[19;7~	Ctrl+Alt+F8	6F
\e[19;8~	Ctrl+Alt+Shift+F8	6F
\e[20~	F9	43
\e[20;2~	Shift+F9	5C
\e[20;3~	Alt+F9	70
\e[20;4~	Alt+Shift+F9	70
\e[20;5~	Ctrl+F9	66
\e[20;6~	Ctrl+Shift+F9	66
\e[20;7~	Ctrl+Alt+F9	70
\e[20;8~	Ctrl+Alt+Shift+F9	70
\e[21~	F10	44
\e[21;2~	Shift+F10	5D
\e[21;3~	Alt+F10	71
\e[21;4~	Alt+Shift+F10	71
\e[21;5~	Ctrl+F10	67
\e[21;6~	Ctrl+Shift+F10	67
\e[21;7~	Ctrl+Alt+F10	71
\e[21;8~	Ctrl+Alt+Shift+F10	71
\e[23~	F11	85
\e[23;2~	Shift+F11	87
\e[23;3~	Alt+F11	8B
\e[23;4~	Alt+Shift+F11	8B
\e[23;5~	Ctrl+F11	89
\e[23;6~	Ctrl+Shift+F11	89
\e[23;7~	Ctrl+Alt+F11	8B
\e[23;8~	Ctrl+Alt+Shift+F11	8B
\e[24~	F12	86
\e[24;2~	Shift+F12	88
\e[24;3~	Alt+F12	8C
\e[24;4~	Alt+Shift+F12	8C
\e[24;5~	Ctrl+F12	8A
\e[24;6~	Ctrl+Shift+F12	8A
\e[24;7~	Ctrl+Alt+F12	8C
\e[24;8~	Ctrl+Alt+Shift+F12	8C
# linux console F1-F5, and Shift+F3..F10 sent as F13..F20 (linux console, rxvt, PuTTY; Shift+F1/F2 there are indistinguishable from F11/F12)
\e[[A	F1	3B
\e[[B	F2	3C
\e[[C	F3	3D
\e[[D	F4	3E
\e[[E	F5	3F
\e[25~	Shift+F3	56
\e[26~	Shift+F4	57
\e[28~	Shift+F5	58
\e[29~	Shift+F6	59
\e[31~	Shift+F7	5A
\e[32~	Shift+F8	5B
\e[33~	Shift+F9	5C
\e[34~	Shift+F10	5D
# rxvt / rxvt-unicode modified keys
\e[a	Shift+Up	48
\eOa	Ctrl+Up	8D
\e[b	Shift+Down	50
\eOb	Ctrl+Down	91
\e[c	Shift+Right	4D
\eOc	Ctrl+Right	74
\e[d	Shift+Left	4B
\eOd	Ctrl+Left	73
\e[2$	Shift+Ins	52
\e[2^	Ctrl+Ins	92
\e[2@	Ctrl+Shift+Ins	92
\e[3$	Shift+Del	53
\e[3^	Ctrl+Del	93
\e[3@	Ctrl+Shift+Del	93
\e[5$	Shift+PgUp	49
\e[5^	Ctrl+PgUp	84
\e[5@	Ctrl+Shift+PgUp	84
\e[6$	Shift+PgDn	51
\e[6^	Ctrl+PgDn	76
\e[6@	Ctrl+Shift+PgDn	76
\e[7$	Shift+Home	47
\e[7^	Ctrl+Home	77
\e[7@	Ctrl+Shift+Home	77
\e[8$	Shift+End	4F
\e[8^	Ctrl+End	75
\e[8@	Ctrl+Shift+End	75
\e[1$	Shift+Home	47
\e[1^	Ctrl+Home	77
\e[1@	Ctrl+Shift+Home	77
\e[4$	Shift+End	4F
\e[4^	Ctrl+End	75
\e[4@	Ctrl+Shift+End	75
\e[11^	Ctrl+F1	5E
\e[12^	Ctrl+F2	5F
\e[13^	Ctrl+F3	60
\e[14^	Ctrl+F4	61
\e[15^	Ctrl+F5	62
\e[17^	Ctrl+F6	63
\e[18^	Ctrl+F7	64
\e[19^	Ctrl+F8	65
\e[20^	Ctrl+F9	66
\e[21^	Ctrl+F10	67
\e[23^	Ctrl+F11	89
\e[24^	Ctrl+F12	8A
\e[23$	Shift+F11	87
\e[24$	Shift+F12	88
\e[23@	Ctrl+Shift+F11	89
\e[24@	Ctrl+Shift+F12	8A
\e[25^	Ctrl+Shift+F3	60
\e[26^	Ctrl+Shift+F4	61
\e[28^	Ctrl+Shift+F5	62
\e[29^	Ctrl+Shift+F6	63
\e[31^	Ctrl+Shift+F7	64
\e[32^	Ctrl+Shift+F8	65
\e[33^	Ctrl+Shift+F9	66
\e[34^	Ctrl+Shift+F10	67
# Shift+Tab (all terminals; the linux console sends plain TAB for it, and ESC TAB reads as Alt+Tab)
\e[Z	Shift+Tab	0F
# keypad operators in application keypad mode with modifiers (VTE, xterm; SS3 m final)
\eO3j	Alt+KP*	37
\eO4j	Alt+Shift+KP*	37
\eO5j	Ctrl+KP*	96
\eO6j	Ctrl+Shift+KP*	96
\eO7j	Ctrl+Alt+KP*	37
\eO8j	Ctrl+Alt+Shift+KP*	37
\eO3k	Alt+KP+	4E
\eO4k	Alt+Shift+KP+	4E
\eO5k	Ctrl+KP+	90
\eO6k	Ctrl+Shift+KP+	90
\eO7k	Ctrl+Alt+KP+	4E
\eO8k	Ctrl+Alt+Shift+KP+	4E
\eO3m	Alt+KP-	4A
\eO4m	Alt+Shift+KP-	4A
\eO5m	Ctrl+KP-	8E
\eO6m	Ctrl+Shift+KP-	8E
\eO7m	Ctrl+Alt+KP-	4A
\eO8m	Ctrl+Alt+Shift+KP-	4A
\eO3o	Alt+KP/	A4
\eO4o	Alt+Shift+KP/	A4
\eO5o	Ctrl+KP/	95
\eO6o	Ctrl+Shift+KP/	95
\eO7o	Ctrl+Alt+KP/	A4
\eO8o	Ctrl+Alt+Shift+KP/	A4
\eO3M	Alt+KPEnter	A6
\eO4M	Alt+Shift+KPEnter	A6
\eO7M	Ctrl+Alt+KPEnter	A6
\eO8M	Ctrl+Alt+Shift+KPEnter	A6
# Alt as an ESC prefix before a plain special-key sequence (rxvt, linux console, tmux when Alt was a separate ESC, xterm with metaSendsEscape)
\e\e[A	Alt+Up	98
\e\eOA	Alt+Up	98
\e\e[B	Alt+Down	A0
\e\eOB	Alt+Down	A0
\e\e[C	Alt+Right	9D
\e\eOC	Alt+Right	9D
\e\e[D	Alt+Left	9B
\e\eOD	Alt+Left	9B
\e\e[H	Alt+Home	97
\e\eOH	Alt+Home	97
\e\e[F	Alt+End	9F
\e\eOF	Alt+End	9F
\e\e[2~	Alt+Ins	A2
\e\e[3~	Alt+Del	A3
\e\e[5~	Alt+PgUp	99
\e\e[6~	Alt+PgDn	A1
\e\e[1~	Alt+Home	97
\e\e[4~	Alt+End	9F
\e\e[7~	Alt+Home	97
\e\e[8~	Alt+End	9F
\e\eOP	Alt+F1	68
\e\eOQ	Alt+F2	69
\e\eOR	Alt+F3	6A
\e\eOS	Alt+F4	6B
\e\e[11~	Alt+F1	68
\e\e[12~	Alt+F2	69
\e\e[13~	Alt+F3	6A
\e\e[14~	Alt+F4	6B
\e\e[15~	Alt+F5	6C
\e\e[17~	Alt+F6	6D
\e\e[18~	Alt+F7	6E
\e\e[19~	Alt+F8	6F
\e\e[20~	Alt+F9	70
\e\e[21~	Alt+F10	71
\e\e[23~	Alt+F11	8B
\e\e[24~	Alt+F12	8C
\e\e[[A	Alt+F1	68
\e\e[[B	Alt+F2	69
\e\e[[C	Alt+F3	6A
\e\e[[D	Alt+F4	6B
\e\e[[E	Alt+F5	6C
\e\e[Z	Alt+Shift+Tab	A5
# Alt+character as ESC prefix (US layout; Alt wins over Shift and Ctrl as in the BIOS)
\ea	Alt+A	1E
\eb	Alt+B	30
\ec	Alt+C	2E
\ed	Alt+D	20
\ee	Alt+E	12
\ef	Alt+F	21
\eg	Alt+G	22
\eh	Alt+H	23
\ei	Alt+I	17
\ej	Alt+J	24
\ek	Alt+K	25
\el	Alt+L	26
\em	Alt+M	32
\en	Alt+N	31
\eo	Alt+O	18
\ep	Alt+P	19
\eq	Alt+Q	10
\er	Alt+R	13
\es	Alt+S	1F
\et	Alt+T	14
\eu	Alt+U	16
\ev	Alt+V	2F
\ew	Alt+W	11
\ex	Alt+X	2D
\ey	Alt+Y	15
\ez	Alt+Z	2C
\eA	Alt+Shift+A	1E
\eB	Alt+Shift+B	30
\eC	Alt+Shift+C	2E
\eD	Alt+Shift+D	20
\eE	Alt+Shift+E	12
\eF	Alt+Shift+F	21
\eG	Alt+Shift+G	22
\eH	Alt+Shift+H	23
\eI	Alt+Shift+I	17
\eJ	Alt+Shift+J	24
\eK	Alt+Shift+K	25
\eL	Alt+Shift+L	26
\eM	Alt+Shift+M	32
\eN	Alt+Shift+N	31
\eO	Alt+Shift+O (only when nothing follows)	18
\eP	Alt+Shift+P (only when nothing follows: DCS)	19
\eQ	Alt+Shift+Q	10
\eR	Alt+Shift+R	13
\eS	Alt+Shift+S	1F
\eT	Alt+Shift+T	14
\eU	Alt+Shift+U	16
\eV	Alt+Shift+V	2F
\eW	Alt+Shift+W	11
\eX	Alt+Shift+X (only when nothing follows: SOS)	2D
\eY	Alt+Shift+Y	15
\eZ	Alt+Shift+Z	2C
\e1	Alt+1	78
\e2	Alt+2	79
\e3	Alt+3	7A
\e4	Alt+4	7B
\e5	Alt+5	7C
\e6	Alt+6	7D
\e7	Alt+7	7E
\e8	Alt+8	7F
\e9	Alt+9	80
\e0	Alt+0	81
\e!	Alt+Shift+1	78
\e@	Alt+Shift+2	79
\e#	Alt+Shift+3	7A
\e$	Alt+Shift+4	7B
\e%	Alt+Shift+5	7C
\e^	Alt+Shift+6 (only when nothing follows: PM)	7D
\e&	Alt+Shift+7	7E
\e*	Alt+Shift+8	7F
\e(	Alt+Shift+9	80
\e)	Alt+Shift+0	81
\e-	Alt+-	82
\e_	Alt+Shift+- (only when nothing follows: APC)	82
\e=	Alt+=	83
\e+	Alt+Shift+=	83
\e[	Alt+[ (only when nothing follows)	1A
\e{	Alt+Shift+[	1A
\e]	Alt+] (only when nothing follows: OSC)	1B
\e}	Alt+Shift+]	1B
\e;	Alt+;	27
\e:	Alt+Shift+;	27
\e'	Alt+'	28
\e"	Alt+Shift+'	28
\e`	Alt+`	29
\e~	Alt+Shift+`	29
\e\\	Alt+\	2B
\e|	Alt+Shift+\	2B
\e,	Alt+,	33
\e<	Alt+Shift+,	33
\e.	Alt+.	34
\e>	Alt+Shift+.	34
\e/	Alt+/	35
\e?	Alt+Shift+/	35
# Alt+control key as ESC prefix
\e\e	Alt+Esc	01
\e\x7f	Alt+Backspace	0E
\e\x08	Alt+Backspace (kbs=^H) / Ctrl+Alt+H	0E
\e\x09	Alt+Tab	A5
\e\x0d	Alt+Enter	1C
\e\x00	Ctrl+Alt+2 (also sent for Ctrl+Alt+Space)	79
\e\x01	Ctrl+Alt+A	1E
\e\x02	Ctrl+Alt+B	30
\e\x03	Ctrl+Alt+C	2E
\e\x04	Ctrl+Alt+D	20
\e\x05	Ctrl+Alt+E	12
\e\x06	Ctrl+Alt+F	21
\e\x07	Ctrl+Alt+G	22
\e\x0a	Ctrl+Alt+J	24
\e\x0b	Ctrl+Alt+K	25
\e\x0c	Ctrl+Alt+L	26
\e\x0e	Ctrl+Alt+N	31
\e\x0f	Ctrl+Alt+O	18
\e\x10	Ctrl+Alt+P	19
\e\x11	Ctrl+Alt+Q	10
\e\x12	Ctrl+Alt+R	13
\e\x13	Ctrl+Alt+S	1F
\e\x14	Ctrl+Alt+T	14
\e\x15	Ctrl+Alt+U	16
\e\x16	Ctrl+Alt+V	2F
\e\x17	Ctrl+Alt+W	11
\e\x18	Ctrl+Alt+X	2D
\e\x19	Ctrl+Alt+Y	15
\e\x1a	Ctrl+Alt+Z	2C
\e\x1c	Ctrl+Alt+\	2B
\e\x1d	Ctrl+Alt+]	1B
\e\x1e	Ctrl+Alt+6	7D
\e\x1f	Ctrl+Alt+-	82
# single byte that is an extended key
\x00	Ctrl+2 / Ctrl+@ / Ctrl+Space (NUL)	03
)tsv";

// Kept apart from the first block because the block decides the form of the key: `\eO2M` with code
// 0D gives the single byte 0Dh here, where the first block would make it 00h 0Dh. A new row
// therefore has to go into the block that fits its key, with exactly one tab between the columns.
constexpr std::string_view kCharacterRows = R"tsv(
# keypad in application keypad mode (SS3 + final; VT220 / xterm / tmux / screen pass-through)
\eOp	KP0	30
\eOq	KP1	31
\eOr	KP2	32
\eOs	KP3	33
\eOt	KP4	34
\eOu	KP5	35
\eOv	KP6	36
\eOw	KP7	37
\eOx	KP8	38
\eOy	KP9	39
\eOj	KP*	2A
\eOk	KP+	2B
\eOl	KP,	2C
\eOm	KP-	2D
\eOn	KP.	2E
\eOo	KP/	2F
\eOX	KP=	3D
\eOM	KPEnter (also Shift+Enter in konsole)	0D
\eO\x20	KP Space	20
\eOI	KP Tab	09
\eO2M	Shift+KPEnter	0D
\eO5M	Ctrl+KPEnter	0A
\eO6M	Ctrl+Shift+KPEnter	0A
\eO2j	Shift+KP*	2A
\eO2k	Shift+KP+	2B
\eO2m	Shift+KP-	2D
\eO2o	Shift+KP/	2F
\e[1;2E	Shift+KP5	35
\eO2E	Shift+KP5	35
# single bytes that need translating (all other bytes 01h-7Eh are the character itself)
\x7f	Backspace (kbs=^?)	08
\x08	Backspace (kbs=^H) / Ctrl+H / Ctrl+Backspace	08
\e	Escape (after the ESC timeout, nothing followed)	1B
\e\x20	Alt+Space	20
)tsv";

// One parsed table line. The name is more than a label for failure messages: IsPrefixRow looks for
// a note inside it.
struct Row {
  std::string bytes;
  std::string name;
  // As Next() returns it: two bytes, 00h first, for rows of the first block, and one byte for rows
  // of the second.
  std::string key;
};

// Turns the table's notation into real bytes; the tables are raw string literals, so their
// backslashes arrive here untouched. For example, the six characters `\e\x7f` become the two bytes
// 1Bh 7Fh. A backslash must be followed by `e`, by another backslash, or by `x` and two hex
// digits: the character after it is read without a bounds check, and whatever is neither `e` nor a
// backslash is taken for the `x` form.
std::string Unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
    } else if (text[i + 1] == 'e') {
      bytes += '\x1b';
      ++i;
    } else if (text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
    } else {
      // The two digits start two places after the backslash. The value is parsed as an int and
      // then narrowed to char, which keeps its bit pattern also from 80h up.
      bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      // Skips the `x` and both digits; the loop's own increment passes the backslash, four
      // characters in all.
      i += 3;
    }
  }
  return bytes;
}

// Cuts lines off the front of the block until it is empty and appends one row for each line that
// is neither empty nor a heading. `extended` tells whether the code is to be preceded by 00h. Rows
// are added after those already in the vector, so that both tables can share it.
void AddRows(std::string_view block, bool extended, std::vector<Row>& rows) {
  while (!block.empty()) {
    // find() gives npos when no newline is left, and the minimum turns that into the end of the
    // block, so a last line without a newline would still be read.
    const std::size_t end = std::min(block.find('\n'), block.size());
    const std::string_view line = block.substr(0, end);
    // Removes the line and its newline. The clamp matters when there is no newline:
    // remove_prefix() with more than the view's size is undefined behaviour.
    block.remove_prefix(std::min(end + 1, block.size()));
    // Each block opens with a newline right after its raw string delimiter, which makes an empty
    // first line. A heading needs `#` and a space at the very start; the row for Alt+Shift+3 does
    // contain a `#`, but starts with a backslash like the other rows.
    if (line.empty() || line.starts_with("# ")) {
      continue;
    }
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    // All after the second tab is the code, read as hexadecimal: `8D` becomes 141 and then the
    // char with that bit pattern. Text that does not start with a hex number makes stoi throw,
    // which fails the test that asked for the rows.
    const char code = static_cast<char>(std::stoi(std::string(line.substr(tab2 + 1)), nullptr, 16));
    // The braces in the two-byte form are needed: they list the characters 00h and the code. With
    // parentheses, the 00h would be taken as a repeat count of zero and the key would be empty.
    rows.push_back({Unescape(line.substr(0, tab1)),
                    std::string(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                    extended ? std::string{'\0', code} : std::string(1, code)});
  }
}

// Both tables go into one vector because a row of one can begin a row of the other: `\eO` is in
// the first table and `\eOp` in the second, while `\e` is in the second and begins nearly all rows
// of the first. IsPrefixRow can see that only when it gets them together.
std::vector<Row> TableRows() {
  std::vector<Row> rows;
  AddRows(kExtendedRows, true, rows);
  AddRows(kCharacterRows, false, rows);
  return rows;
}

// A row that begins a longer one stands for its key only after the wait, and
// so do the introducers of control strings, which any byte continues.
bool IsPrefixRow(const Row& row, const std::vector<Row>& rows) {
  // The scan below would not find `\eP`, `\eX`, `\e]`, `\e^` and `\e_`, since the tables hold no
  // longer row that starts with them. Only the note in the name marks them, so its wording has to
  // stay the same here and in the table.
  if (row.name.find("(only when nothing follows") != std::string::npos) {
    return true;
  }
  // The size test keeps a row from matching itself. `\e\e`, for example, is found to begin
  // `\e\e[A`, so Alt+Esc is expected only after the wait.
  return std::any_of(rows.begin(), rows.end(), [&](const Row& other) {
    return other.bytes.size() > row.bytes.size() && other.bytes.starts_with(row.bytes);
  });
}

// Writes each key in brackets, its bytes parted by spaces: the keys 00h 48h and 7Ah give `[00
// 48][7A]`. The brackets keep one two-byte key apart from two keys of one byte, and an empty key,
// `[]`, apart from no key at all, which gives an empty text. The tests also use it to show input
// bytes in their traces.
std::string Hex(const std::vector<std::string>& keys) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::string& key : keys) {
    text += '[';
    for (std::size_t i = 0; i < key.size(); ++i) {
      // Where char is signed, a byte such as 8Dh is negative, and shifting it would give a
      // negative index into kDigits. As an unsigned byte it gives 8 and 13, the digits `8` and
      // `D`.
      const auto byte = static_cast<std::uint8_t>(key[i]);
      // The separator is made a std::string first, because adding a char to a string literal would
      // move a pointer instead of joining text.
      text += std::string(i > 0 ? " " : "") + kDigits[byte >> 4] + kDigits[byte & 15];
    }
    text += ']';
  }
  return text;
}

// Takes keys until Next() gives nothing. That is also the state in which Waiting() and Wait() have
// a meaning, so the tests drain before they ask either. The loop tests the optional and not the
// string in it, so a key that begins with 00h does not end it.
std::vector<std::string> Drain(KeyDecoder& decoder) {
  std::vector<std::string> keys;
  while (auto key = decoder.Next()) {
    keys.push_back(*key);
  }
  return keys;
}

// What `bytes` give, fed in one piece (or byte by byte), before and after the
// escape wait.
struct Outcome {
  // When fed byte by byte, the keys that came after each of the bytes, in one list.
  std::vector<std::string> atOnce;
  // Stays empty when the decoder held nothing after the last byte, since no wait is simulated
  // then.
  std::vector<std::string> afterWait;
};

// Uses a new decoder for each call, so nothing carries over from one input to the next. The bytes
// are fed with the default pause of zero, which means that the byte-by-byte form tests splitting
// alone and not slowness.
Outcome Decode(std::string_view bytes,
               bool byteByByte = false,
               InputCodeset codeset = InputCodeset::kUtf8) {
  KeyDecoder decoder(codeset);
  Outcome outcome;
  if (byteByByte) {
    for (const char byte : bytes) {
      // The length is given because a single char has no terminator, and because the byte may
      // itself be NUL.
      decoder.Feed(std::string_view(&byte, 1));
      // Draining after each byte makes the decoder judge every unfinished beginning. For `ESC [ A`
      // it sees ESC, then `ESC [`, and has to hold both back; fed in one piece, it never has to
      // stop in between.
      for (const std::string& key : Drain(decoder)) {
        outcome.atOnce.push_back(key);
      }
    }
  } else {
    decoder.Feed(bytes);
    outcome.atOnce = Drain(decoder);
  }
  // Stands for the silence after the last byte. It is skipped when nothing is held, since
  // TimeoutPassed() is meant for an unfinished sequence.
  if (decoder.Waiting()) {
    decoder.TimeoutPassed();
    outcome.afterWait = Drain(decoder);
  }
  // One wait must settle whatever was held, by a key or by dropping it. This is checked for each
  // input that passes through here. It has to be EXPECT: the ASSERT macros return without a value
  // and do not compile in a function that returns one.
  EXPECT_FALSE(decoder.Waiting());
  return outcome;
}

// Every sequence gives its key whole, also when it arrives one byte per read,
// and ends where it should: a letter after it is a key of its own.
TEST(KeyDecoderTable, EveryRowGivesItsKey) {
  const std::vector<Row> rows = TableRows();
  // Guards against a parser that finds few rows or none, in which case the loop below would pass
  // without having tested much.
  ASSERT_GT(rows.size(), 500u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + " " + Hex({row.bytes}));
    const std::vector<std::string> key{row.key};
    // Such a row must give nothing at once, because more bytes could still change its meaning, and
    // its key once the wait is over. The check with a letter behind it is left out: `\e` followed
    // by `z` is Alt+Z, not Escape and a letter.
    if (IsPrefixRow(row, rows)) {
      const Outcome whole = Decode(row.bytes);
      EXPECT_EQ(Hex(whole.atOnce), "");
      EXPECT_EQ(Hex(whole.afterWait), Hex(key));
      EXPECT_EQ(Hex(Decode(row.bytes, true).afterWait), Hex(key));
      continue;
    }
    const Outcome whole = Decode(row.bytes);
    EXPECT_EQ(Hex(whole.atOnce), Hex(key));
    EXPECT_EQ(Hex(whole.afterWait), "");
    const Outcome split = Decode(row.bytes, true);
    EXPECT_EQ(Hex(split.atOnce), Hex(key));
    // The added letter shows that the decoder stops at the right byte: one that read too far would
    // swallow the `z`, and one that stopped early would let the rest of the sequence out as keys.
    EXPECT_EQ(Hex(Decode(row.bytes + "z").atOnce), Hex({row.key, "z"}));
  }
}

struct Case {
  const char* what;
  // A literal converted to std::string ends at its first NUL, so the cases that contain one append
  // std::string(1, '\0') instead of writing it in the literal.
  std::string bytes;
  std::vector<std::string> keys;  // at once and after the wait, in order
};

// The key string of an extended key, as the first table has it: Ext(0x48) is 00h 48h, Up. The
// parameter is an int so that codes from 80h up can be passed without a narrowing error.
std::string Ext(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// A key of one byte, for codes that have no readable literal, such as 82h, which is e acute in
// code page 437.
std::string Chr(int code) {
  return std::string(1, static_cast<char>(code));
}

// Runs each case twice, in one piece and byte by byte, and expects the same keys from both.
void RunCases(const std::vector<Case>& cases, InputCodeset codeset = InputCodeset::kUtf8) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex({c.bytes}));
    for (const bool byteByByte : {false, true}) {
      const Outcome outcome = Decode(c.bytes, byteByByte, codeset);
      // Keys given at once and keys given after the wait are joined, so a case states which keys
      // come and in what order, but not when. Timing is left to the tests that drive a decoder
      // themselves.
      std::vector<std::string> keys = outcome.atOnce;
      keys.insert(keys.end(), outcome.afterWait.begin(), outcome.afterWait.end());
      EXPECT_EQ(Hex(keys), Hex(c.keys)) << (byteByByte ? "byte by byte" : "in one piece");
    }
  }
}

// The modifier parameter is 1 plus a set of bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta, and higher ones
// that are ignored, such as 64 for Caps Lock. So 9 is Meta alone and gives Alt+Up, 98h; 21 is 1 +
// 16 + 4 and gives Ctrl+Up, 8Dh; 130 is 1 + 128 + 1 and gives what Shift+PgUp gives, 49h.
TEST(KeyDecoder, UnlistedSequencesFollowTheRules) {
  // A `z` behind a sequence that has no key must be the only key: nothing of the sequence leaks
  // and nothing after it is lost. The Macro case goes without it, because after CSI M a `z` would
  // count as the first byte of a mouse report. In the kitty cases Alt wins over Ctrl only where
  // the character has an Alt code: `a` becomes 1Eh, while e acute stays the character 82h.
  RunCases({
      {"Meta counts as Alt", "\x1b[1;9A", {Ext(0x98)}},
      {"Meta+Ctrl: Alt wins", "\x1b[1;13A", {Ext(0x98)}},
      {"kitty's bit 16 is ignored", "\x1b[1;17A", {Ext(0x48)}},
      {"bit 16 with Ctrl", "\x1b[1;21A", {Ext(0x8D)}},
      {"Meta+Shift on Del", "\x1b[3;10~", {Ext(0xA3)}},
      {"Meta+Ctrl+F5", "\x1b[15;13~", {Ext(0x6C)}},
      {"konsole SS3 m P with Meta", "\x1bO9P", {Ext(0x68)}},
      {"SS3 1;m P with Meta", "\x1bO1;9P", {Ext(0x68)}},
      {"Caps Lock alone", "\x1b[1;65P", {Ext(0x3B)}},
      {"Num Lock with Shift", "\x1b[5;130~z", {Ext(0x49), "z"}},
      {"Meta on Alt+keypad 5 gives none", "\x1b[1;11Ez", {"z"}},
      {"ESC + Ctrl+Up", "\x1b\x1b[1;5A", {Ext(0x98)}},
      {"ESC + rxvt Shift+Home", "\x1b\x1b[7$", {Ext(0x97)}},
      {"ESC + Shift+F3 as F13", "\x1b\x1b[25~", {Ext(0x6A)}},
      {"ESC + Ctrl+keypad *", "\x1b\x1bO5j", {Ext(0x37)}},
      {"ESC + rxvt Ctrl+Left", "\x1b\x1bOd", {Ext(0x9B)}},
      {"ESC + Meta+Up", "\x1b\x1b[1;9A", {Ext(0x98)}},
      {"ESC + keypad 5 has no Alt code", "\x1b\x1b[Ez", {"z"}},
      {"ESC + Alt+X", "\x1b\x1bx", {Ext(0x2D)}},
      {"ESC + NUL", "\x1b\x1b" + std::string(1, '\0'), {Ext(0x79)}},
      {"ESC + keypad 0 gives none", "\x1b\x1bOpz", {"z"}},
      {"ESC ESC ESC: Alt+Esc, then ESC", "\x1b\x1b\x1b", {Ext(0x01), Chr(0x1B)}},
      {"ESC ESC + unlisted", "\x1b\x1b[99~z", {"z"}},
      {"unlisted CSI n~", "\x1b[99~z", {"z"}},
      {"unlisted SS3", "\x1bOzz", {"z"}},
      {"device attributes reply", "\x1b[?1;2cz", {"z"}},
      {"secondary attributes reply", "\x1b[>0;276;0cz", {"z"}},
      {"cursor report", "\x1b[24;80Rz", {"z"}},
      {"the cursor report look-alike is Shift+F3", "\x1b[1;2R", {Ext(0x56)}},
      {"Alt+keypad 5", "\x1b[1;3E\x1b[1;4E\x1b[1;7E\x1b[1;8Ez", {"z"}},
      {"linux Pause", "\x1b[Pz", {"z"}},
      {"linux Macro", "\x1b[M", {}},
      {"focus in and out", "\x1b[I\x1b[Oz", {"z"}},
      {"paste brackets", "\x1b[200~\x1b[201~z", {"z"}},
      {"modifyOtherKeys Ctrl+a", "\x1b[27;5;97~", {Chr(0x01)}},
      {"modifyOtherKeys Alt+a", "\x1b[27;3;97~", {Ext(0x1E)}},
      {"modifyOtherKeys Shift+A", "\x1b[27;2;65~", {"A"}},
      {"kitty Ctrl+a", "\x1b[97;5u", {Chr(0x01)}},
      {"kitty Ctrl+Alt+a: Alt wins", "\x1b[97;7u", {Ext(0x1E)}},
      {"kitty Ctrl+Alt+e acute: the character", "\x1b[233;7u", {Chr(0x82)}},
      {"kitty Enter", "\x1b[13u", {"\r"}},
      {"kitty Backspace", "\x1b[127u", {Chr(0x08)}},
      {"kitty e acute", "\x1b[233u", {Chr(0x82)}},
      {"rxvt $ ends the sequence", "\x1b[3$z", {Ext(0x53), "z"}},
      {"DECRQM-like $ is an intermediate", "\x1b[?1$yz", {"z"}},
      {"SS3 m E as CSI 1;m E", "\x1bO5E\x1bO2E", {Ext(0x8F), "5"}},
      {"m = 1 is no modifier, and CSI 1;1R a cursor report", "\x1b[1;1R\x1b[1;1Az", {"z"}},
      {"Home as CSI 1~ is sent without modifiers", "\x1b[1;5~z", {"z"}},
      {"nor is keypad 0", "\x1bO5pz", {"z"}},
  });
}

// These bytes need no wait. NUL has to become the two-byte key 00h 03h, since a 00h in a key
// string announces a scan code.
TEST(KeyDecoder, SingleBytes) {
  RunCases({
      {"DEL is Backspace", "\x7f", {Chr(0x08)}},
      {"BS is Backspace", "\x08", {Chr(0x08)}},
      {"CR is Enter", "\r", {"\r"}},
      {"LF stays", "\n", {"\n"}},
      {"NUL is Ctrl-2", std::string(1, '\0'), {Ext(0x03)}},
      {"Ctrl-C", "\x03", {Chr(0x03)}},
      {"CAN and SUB outside a sequence are keys", "\x18\x1a", {Chr(0x18), Chr(0x1A)}},
      {"Tab", "\t", {"\t"}},
      {"letters, digits, tilde", "aA5~", {"a", "A", "5", "~"}},
  });
}

// A control byte is never part of a sequence. CR and Tab drop what was begun and count as keys
// themselves, CAN and SUB drop it and vanish, and ESC drops it and starts the next one: in `ESC [
// 1 ; ESC [ A` the first four bytes are lost and the last three give Up, 48h.
TEST(KeyDecoder, ControlByteInsideASequence) {
  RunCases({
      {"CR drops the sequence and is Enter", "\x1b[1;5\r", {"\r"}},
      {"CAN cancels", "\x1b[1\x18z", {"z"}},
      {"SUB cancels", "\x1bO2\x1az", {"z"}},
      {"ESC starts anew", "\x1b[1;\x1b[A", {Ext(0x48)}},
      {"after SS3", "\x1bO\r", {"\r"}},
      {"after CSI [", "\x1b[[\t", {"\t"}},
      {"inside an Alt-prefixed one", "\x1b\x1b[1\r", {"\r"}},
      {"a character drops it too", "\x1b[1\xc3\xa9", {Chr(0x82)}},
  });
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWhole) {
  // With `ESC [` in front this makes 102 bytes, well past kMaxSequence, which is 64. The case just
  // short of the limit has 2 + 60 + 1 = 63 bytes; it gives no key because its number is not
  // listed, not because of its length.
  const std::string digits(100, '1');
  RunCases({
      {"up to its final byte", "\x1b[" + digits + "Az", {"z"}},
      {"up to a control byte", "\x1b[" + digits + "\r", {"\r"}},
      {"just short of the limit", "\x1b[" + std::string(60, '1') + "~z", {"z"}},
  });
  // An over-long sequence that never ends is dropped once the wait is over.
  KeyDecoder decoder(InputCodeset::kUtf8);
  decoder.Feed("\x1b[" + digits);
  EXPECT_FALSE(decoder.Next());
  // Though the bytes are being dropped, the decoder must still report that it waits, or a caller
  // would not know to let the time pass and end the dropping.
  EXPECT_TRUE(decoder.Waiting());
  decoder.TimeoutPassed();
  EXPECT_FALSE(decoder.Next());
  // A digit is the right probe: if the dropping had gone on, it would be taken as one more
  // parameter byte and lost.
  decoder.Feed("7");
  EXPECT_EQ(decoder.Next(), "7");
}

TEST(KeyDecoder, LoneEscape) {
  // After the wait: Escape, then the letter.
  KeyDecoder decoder(InputCodeset::kUtf8);
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next());
  EXPECT_TRUE(decoder.Waiting());
  decoder.TimeoutPassed();
  EXPECT_EQ(decoder.Next(), "\x1b");
  // The Escape key has been given, so this letter can no longer turn it into Alt+X. Only `[` and
  // `O` may still join an ESC that was already given.
  decoder.Feed("x");
  EXPECT_EQ(decoder.Next(), "x");
  EXPECT_FALSE(decoder.Waiting());

  // Inside the wait: Alt+X.
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next());
  decoder.Feed("x");
  EXPECT_EQ(decoder.Next(), Ext(0x2D));

  // Keys before an ESC come at once; the ESC waits.
  decoder.Feed("ab\x1b");
  EXPECT_EQ(decoder.Next(), "a");
  EXPECT_EQ(decoder.Next(), "b");
  EXPECT_FALSE(decoder.Next());
  EXPECT_TRUE(decoder.Waiting());

  // What the wait makes of beginnings that could have gone on: `ESC [`, `ESC O` and `ESC ESC` are
  // Alt keys as they stand, but with one byte more, as in `ESC ESC [`, the whole is dropped.
  RunCases({
      {"ESC [ alone", "\x1b[", {Ext(0x1A)}},
      {"ESC O alone", "\x1bO", {Ext(0x18)}},
      {"ESC ESC alone", "\x1b\x1b", {Ext(0x01)}},
      {"ESC before Enter is Alt+Enter at once", "\x1b\r", {Ext(0x1C)}},
      {"a longer unfinished sequence is dropped", "\x1b[1;5", {}},
      {"also after ESC ESC", "\x1b\x1b[", {}},
  });
}

// After a lone ESC was given as the Escape key, a `[` or `O` that comes
// within the sequence wait is the rest of a sequence a slow link split right
// after its ESC: its tail gives no key. Later, or any other byte, and the
// bytes are keys again.
TEST(KeyDecoder, TailAfterTheEscapeKeyGivesNoKey) {
  using std::chrono::milliseconds;
  // The two cases at the edge fix the limit: 999 ms after the ESC a `[` still opens a tail, and at
  // exactly 1000 ms it is a key. In the first case `[A` is swallowed as the rest of Up, and only
  // the `z` behind it comes out.
  const struct {
    const char* what;
    milliseconds pause;  // after the ESC
    std::string rest;
    std::vector<std::string> keys;  // after the Escape key, and after the wait
  } cases[] = {
      {"Up", milliseconds(55), "[Az", {"z"}},
      {"rxvt Ctrl+Right, later", milliseconds(300), "Ocz", {"z"}},
      {"Ctrl+Up, nearly at the end of the wait",
       KeyDecoder::kSequenceWait - milliseconds(1),
       "[1;5Az",
       {"z"}},
      {"cut short, then dropped after the wait", milliseconds(55), "[1;", {}},
      {"ESC [ alone is no Alt+[ then", milliseconds(55), "[", {}},
      {"a control byte drops it and counts", milliseconds(55), "[\r", {"\r"}},
      {"after the sequence wait: keys", KeyDecoder::kSequenceWait, "[A", {"[", "A"}},
      {"another byte: a key", milliseconds(55), "x[A", {"x", "[", "A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex({c.rest}));
    KeyDecoder decoder(InputCodeset::kUtf8);
    decoder.Feed("\x1b");
    EXPECT_FALSE(decoder.Next());
    // The order counts: the ESC must first be held, then taken as the Escape key by the wait,
    // since only an ESC given in that way lets the next read be a tail.
    decoder.TimeoutPassed();
    EXPECT_EQ(decoder.Next(), "\x1b");
    decoder.Feed(c.rest, c.pause);
    std::vector<std::string> keys = Drain(decoder);
    // A tail cut short, such as `[1;`, is held like any unfinished sequence and needs a second
    // wait, which must drop it without a key.
    if (decoder.Waiting()) {
      decoder.TimeoutPassed();
      for (const std::string& key : Drain(decoder)) {
        keys.push_back(key);
      }
    }
    EXPECT_EQ(Hex(keys), Hex(c.keys));
    // What comes next is read as ever.
    decoder.Feed("\x1b[A", milliseconds(55));
    // A complete sequence with its own ESC must give Up again; if the decoder still treated what
    // it read as a tail, no key would come.
    EXPECT_EQ(Hex(Drain(decoder)), Hex({Ext(0x48)}));
  }
  // Only the Escape key opens the rest: after Alt+Esc, `[` is a key.
  KeyDecoder decoder(InputCodeset::kUtf8);
  decoder.Feed("\x1b\x1b");
  EXPECT_FALSE(decoder.Next());
  decoder.TimeoutPassed();
  EXPECT_EQ(decoder.Next(), Ext(0x01));
  // The pause is the same 55 ms that makes `[` a tail after the Escape key, so the difference
  // comes only from the key before it.
  decoder.Feed("[z", std::chrono::milliseconds(55));
  EXPECT_EQ(Hex(Drain(decoder)), Hex({"[", "z"}));
}

// Only a lone ESC as the last byte received is decided after the short wait;
// anything longer that is unfinished waits long enough for a slow link to
// bring its rest.
TEST(KeyDecoder, WhichWaitApplies) {
  using std::chrono::milliseconds;
  // The ESC cases differ by what the ESC belongs to. After `ESC [ 1 ;` it breaks the sequence and
  // stands alone, so the short wait applies; inside a control string it may be the first half of
  // the terminator, so the long one does.
  const struct {
    const char* what;
    std::string bytes;
    milliseconds wait;
  } cases[] = {
      {"a lone ESC", "\x1b", KeyDecoder::kEscapeWait},
      {"after keys", "ab\x1b", KeyDecoder::kEscapeWait},
      {"ESC ESC", "\x1b\x1b", KeyDecoder::kEscapeWait},
      {"an ESC that broke a sequence", "\x1b[1;\x1b", KeyDecoder::kEscapeWait},
      {"ESC [", "\x1b[", KeyDecoder::kSequenceWait},
      {"ESC O", "\x1bO", KeyDecoder::kSequenceWait},
      {"a reply cut short", "\x1b[?6", KeyDecoder::kSequenceWait},
      {"Alt and a sequence cut short", "\x1b\x1b[", KeyDecoder::kSequenceWait},
      {"a raw CSI", "\x9b", KeyDecoder::kSequenceWait},
      {"C1 CSI cut short", "\xc2", KeyDecoder::kSequenceWait},
      {"a character cut short", "\xe2\x95", KeyDecoder::kSequenceWait},
      {"a control string", "\x1b]11;rgb:00", KeyDecoder::kSequenceWait},
      {"a control string and half its ST", "\x1b]11;rgb:00\x1b", KeyDecoder::kSequenceWait},
      {"an over-long sequence", "\x1b[" + std::string(100, '1'), KeyDecoder::kSequenceWait},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex({c.bytes}));
    KeyDecoder decoder(InputCodeset::kUtf8);
    decoder.Feed(c.bytes);
    // Takes out the finished keys, such as `a` and `b` in the second case; Waiting() speaks about
    // the rest only after Next() has given nothing.
    Drain(decoder);
    // ASSERT, because Wait() has a meaning only while the decoder waits. A failure ends the whole
    // test, not just this case.
    ASSERT_TRUE(decoder.Waiting());
    EXPECT_EQ(decoder.Wait().count(), c.wait.count());
  }
}

// What `bytes` give when they arrive in two reads, the first ending at `at`,
// with the wait after them when the decoder waits.
std::vector<std::string> DecodeSplitAt(std::string_view bytes,
                                       std::size_t at,
                                       InputCodeset codeset) {
  KeyDecoder decoder(codeset);
  decoder.Feed(bytes.substr(0, at));
  std::vector<std::string> keys = Drain(decoder);
  // Fed with no pause and without TimeoutPassed() in between, so the split must not change the
  // result: even an ESC at the end of the first read is still joined to what follows.
  decoder.Feed(bytes.substr(at));
  for (const std::string& key : Drain(decoder)) {
    keys.push_back(key);
  }
  if (decoder.Waiting()) {
    decoder.TimeoutPassed();
    for (const std::string& key : Drain(decoder)) {
      keys.push_back(key);
    }
  }
  return keys;
}

// Tries each place for the cut, both ends included, where one of the two reads is empty and must
// change nothing. Seven bytes, for instance, are decoded eight times.
void ExpectAtEverySplit(std::string_view bytes,
                        const std::vector<std::string>& keys,
                        InputCodeset codeset) {
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    EXPECT_EQ(Hex(DecodeSplitAt(bytes, at, codeset)), Hex(keys)) << "split at " << at;
  }
}

// Each control string, opened by ESC or by its raw C1 control and ended by
// each terminator it has, gives no key however it is split, and the keys
// after it still come: nothing of the string leaks, and nothing after it is
// lost. In UTF-8 the C1 characters are text of the string, which they do not
// end.
TEST(KeyDecoderStrings, EachKindWithEachTerminatorGivesNoKey) {
  const struct {
    const char* name;
    char sevenBit;  // after ESC
  } kinds[] = {{"DCS", 'P'}, {"SOS", 'X'}, {"OSC", ']'}, {"PM", '^'}, {"APC", '_'}};
  // Bytes that would be keys: digits and letters that answer prompts, a
  // control byte, a character.
  const std::string utf8Payload = "1;q\r2 \xc3\xa9|\xc2\x9c";
  // Leaves out the 9Ch that the UTF-8 payload ends with. There, C2h 9Ch is one character and so
  // text; in Latin-1 a 9Ch is the string terminator itself and would end the string too early.
  const std::string latin1Payload = "1;q\r2 \xe9|";
  // A letter first, which a string that went on would swallow.
  const std::vector<std::string> after{"q", Ext(0x48)};
  for (const auto& kind : kinds) {
    for (const InputCodeset codeset : {InputCodeset::kUtf8, InputCodeset::kLatin1}) {
      const bool utf8 = codeset == InputCodeset::kUtf8;
      // The raw C1 form of a 7-bit ESC x, outside UTF-8.
      const auto c1 = [](char sevenBit) {
        // A C1 control lies 40h above the byte that follows ESC in its 7-bit form: `P`, 50h,
        // becomes 90h, and the backslash of the terminator, 5Ch, becomes 9Ch.
        return std::string(1, static_cast<char>(sevenBit + 0x40));
      };
      std::vector<std::string> openers{std::string{'\x1b', kind.sevenBit}};
      std::vector<std::string> terminators{"\x1b\\"};
      // The raw forms are added for Latin-1 only: in UTF-8 the bytes 90h, 98h and 9Ch to 9Fh are
      // not read as controls when they stand alone.
      if (!utf8) {
        openers.push_back(c1(kind.sevenBit));
        terminators.push_back(c1('\\'));
      }
      // BEL ends an OSC string only; in the other kinds it is text, as a case in the next test
      // shows.
      if (kind.sevenBit == ']') {
        terminators.push_back("\a");
      }
      for (const std::string& opener : openers) {
        for (const std::string& terminator : terminators) {
          const std::string bytes =
              opener + (utf8 ? utf8Payload : latin1Payload) + terminator + "q\x1b[A";
          SCOPED_TRACE(std::string(kind.name) + (utf8 ? " in UTF-8 " : " in Latin-1 ") +
                       Hex({bytes}));
          ExpectAtEverySplit(bytes, after, codeset);
          const Outcome byteByByte = Decode(bytes, true, codeset);
          // The last byte completes the Up key, so all keys must be there before any wait.
          EXPECT_EQ(Hex(byteByByte.atOnce), Hex(after));
        }
      }
    }
  }
}

TEST(KeyDecoderStrings, RepliesAndTheirEnds) {
  // Ten times the limit, 640 bytes, to show that a control string is not cut off where a sequence
  // would be. If it were, the letters left over would come out as keys.
  const std::string beyondTheLimit(KeyDecoder::kMaxSequence * 10, 'M');
  // In the empty DCS, `ESC P` is followed at once by the terminator's ESC. That one byte more is
  // enough to make it a control string, so Alt+Shift+P must not come out. In the BEL case the `5`
  // would appear as a key if BEL ended a DCS string.
  RunCases({
      {"XTVERSION", "\x1bP>|xterm(367)\x1b\\z", {"z"}},
      {"OSC 52 clipboard", "\x1b]52;c;MjM0\az", {"z"}},
      {"OSC 10 foreground", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\z", {"z"}},
      {"OSC 11 background", "\x1b]11;rgb:0000/0000/0000\az", {"z"}},
      {"DECRQSS", "\x1bP1$r0;1m\x1b\\z", {"z"}},
      {"kitty graphics", "\x1b_Gi=1;OK\x1b\\z", {"z"}},
      {"PM", "\x1b^3;privacy\x1b\\z", {"z"}},
      {"SOS", "\x1bX5 string\x1b\\z", {"z"}},
      {"empty", "\x1bP\x1b\\z", {"z"}},
      {"BEL ends only OSC", "\x1bP1\a5\x1b\\z", {"z"}},
      {"far beyond the limit", "\x1b]52;c;" + beyondTheLimit + "\az", {"z"}},
      {"CAN cancels", "\x1b]0;1\x18z", {"z"}},
      {"SUB cancels", "\x1bP1\x1az", {"z"}},
      {"an ESC that is no ST ends it and begins a key", "\x1b]0;1\x1b[Bz", {Ext(0x50), "z"}},
      {"a C1 character in UTF-8 is text of the string",
       "\x1b]0;1\xc2\x9b"
       "B\x1b\\z",
       {"z"}},
      {"after an Alt prefix", "\x1b\x1b]11;1\az", {"z"}},
  });
}

// A string that never ends is dropped as it comes, however long, up to the
// first pause; the bytes after the pause are keys again.
TEST(KeyDecoderStrings, AStringThatNeverEndsIsDroppedUpToAPause) {
  KeyDecoder decoder(InputCodeset::kUtf8);
  decoder.Feed("\x1b]52;c;");
  // A thousand reads of 64 bytes each; after every one the decoder must have given no key and must
  // still be waiting for the end.
  for (int read = 0; read < 1000; ++read) {
    decoder.Feed(std::string(KeyDecoder::kMaxSequence, '1'));
    EXPECT_FALSE(decoder.Next());
    EXPECT_TRUE(decoder.Waiting());
  }
  // An ESC at the end may be the first half of ST: it goes with the string.
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next());
  decoder.TimeoutPassed();
  // The held ESC must not turn into the Escape key here, as a lone one would: it is dropped
  // together with the string.
  EXPECT_FALSE(decoder.Next());
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed("q");
  EXPECT_EQ(decoder.Next(), "q");
}

// Raw C1 bytes are their 7-bit forms; in UTF-8 only 9Bh, which alone is no
// UTF-8, is one. A C1 character typed in UTF-8 (GNU screen's Alt+Escape is
// U+009B) gives no key and takes nothing after it.
TEST(KeyDecoder, C1ControlsAreTheirSevenBitForms) {
  // Some literals are written in two pieces because a hex escape takes in every hex digit that
  // follows: in one piece, `\x9b` and `A` would be read as a single number. Whether 9Bh is a
  // control depends on the bytes before it: E2h 95h 9Bh is the character U+255B and gives BEh, but
  // after E0h a 9Bh cannot continue a character, so the E0h is dropped and the 9Bh starts a CSI
  // sequence.
  RunCases({
      {"U+009B before a topic's digit",
       "\xc2\x9b"
       "2",
       {"2"}},
      {"U+008F before P",
       "\xc2\x8f"
       "P",
       {"P"}},
      {"after ESC",
       "\x1b\xc2\x9b"
       "A",
       {"A"}},
      {"inside a sequence, which it drops",
       "\x1b[1;\xc2\x9b"
       "B",
       {"B"}},
      {"U+009B alone", "\xc2\x9b", {}},
      {"U+009C alone", "\xc2\x9c", {}},
      {"a raw 9Bh, no UTF-8, is CSI too",
       "\x9b"
       "Az",
       {Ext(0x48), "z"}},
      {"so it opens a reply, which gives no key",
       "\x9b"
       "25;1Rz",
       {"z"}},
      {"ESC and a raw 9Bh: Alt",
       "\x1b\x9b"
       "A",
       {Ext(0x98)}},
      {"a raw 9Bh that breaks a character begins anew",
       "\xe0\x9b"
       "A",
       {Ext(0x48)}},
      {"a raw 9Bh inside a sequence begins anew",
       "\x1b[1;\x9b"
       "B",
       {Ext(0x50)}},
      {"a raw 9Bh ends a control string and begins a key",
       "\x1b]0;1\x9b"
       "Bz",
       {Ext(0x50), "z"}},
      {"a raw 9Bh alone after the wait, as ESC [", "\x9b", {Ext(0x1A)}},
      {"9Bh continuing a character stays in it (U+255B)", "\xe2\x95\x9bz", {Chr(0xBE), "z"}},
      {"and U+00DB, which has no key",
       "\xc3\x9b"
       "Az",
       {"A", "z"}},
      {"also in a control string's text",
       "\x1b]2;\xc3\x9b"
       "A\az",
       {"z"}},
  });
  // In Latin-1 the other raw controls work too: 8Fh is SS3, 9Dh opens an OSC string and 9Ch ends
  // it.
  RunCases(
      {
          {"CSI",
           "\x9b"
           "A",
           {Ext(0x48)}},
          {"SS3",
           "\x8f"
           "P",
           {Ext(0x3B)}},
          {"ESC and CSI: Alt",
           "\x1b\x9b"
           "A",
           {Ext(0x98)}},
          {"OSC ended by ST",
           "\x9d"
           "0;1\x9cz",
           {"z"}},
          {"CSI alone after the wait", "\x9b", {Ext(0x1A)}},
      },
      InputCodeset::kLatin1);
}

// The X10 mouse report, CSI M and three raw bytes of 20h or more, gives no
// key, whatever the bytes are and however they are split. CSI M before any
// other byte is a sequence of its own (st's Ctrl+Delete without
// keypad-transmit, the linux console's Macro key) and takes nothing after it.
TEST(KeyDecoder, X10MouseReportTakesThreeRawBytes) {
  // The report's bytes are counted as raw bytes before any are combined into characters or read as
  // controls. That is why C3h A9h after a space fills the report instead of giving e acute, and
  // why 9Bh there opens nothing.
  const struct {
    const char* what;
    std::string bytes;
    InputCodeset codeset;
  } cases[] = {
      {"button 1 at 1,1", "\x1b[M !!", InputCodeset::kUtf8},
      {"bytes that are answers",
       "\x1b[M"
       "1qQ",
       InputCodeset::kUtf8},
      {"bytes that look like UTF-8", "\x1b[M \xc3\xa9", InputCodeset::kUtf8},
      {"bytes that look like C1 CSI", "\x1b[M \xc2\x9b", InputCodeset::kUtf8},
      {"and in Latin-1", "\x1b[M \x9b\x9b", InputCodeset::kLatin1},
      {"bytes of 7Fh and up", "\x1b[M\x7f\xff\x80", InputCodeset::kLatin1},
      {"after a raw CSI", "\x9bM !!", InputCodeset::kUtf8},
      {"after an Alt prefix", "\x1b\x1b[M !!", InputCodeset::kUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex({c.bytes}));
    // The letter shows that exactly three bytes are taken: with two, the third would leak as a key
    // or spoil the `z`, and with four the `z` would be lost.
    ExpectAtEverySplit(c.bytes + "z", {"z"}, c.codeset);
  }
  // A byte below 20h shows that the bytes after CSI M are no report. What was held for it is then
  // read again as ordinary input, so `1` and CR both come out as keys. When only silence follows,
  // the held bytes are dropped instead.
  RunCases({
      {"cut short: dropped after the wait", "\x1b[M !", {}},
      {"before the next key's ESC (Ctrl+F1)", "\x1b[M\x1b[1;5P", {Ext(0x5E)}},
      {"before a control byte", "\x1b[M\r", {"\r"}},
      {"before a report's bytes and a control byte",
       "\x1b[M"
       "1\r",
       {"1", "\r"}},
  });
}

// A character becomes its code page 437 byte, and one that has none gives no key; sharp s and beta
// share E1h there. Malformed input gives no key either, but must not take the next character with
// it: E2h 82h cut short by C3h A9h still gives e acute. The overlong C0h AFh must not pass for a
// slash. After ESC, a national letter comes as the plain character, since it has no Alt code.
TEST(KeyDecoder, Utf8) {
  RunCases({
      {"e acute", "\xc3\xa9", {Chr(0x82)}},
      {"sharp s", "\xc3\x9f", {Chr(0xE1)}},
      {"beta", "\xce\xb2", {Chr(0xE1)}},
      {"ohm sign", "\xe2\x84\xa6", {Chr(0xEA)}},
      {"no-break space", "\xc2\xa0", {Chr(0xFF)}},
      {"box drawing", "\xe2\x95\x90", {Chr(0xCD)}},
      {"euro: not in code page 437", "\xe2\x82\xacz", {"z"}},
      {"emoji: not in code page 437", "\xf0\x9f\x98\x80z", {"z"}},
      {"C1 character NEL is no key", "\xc2\x85z", {"z"}},
      {"overlong slash", "\xc0\xafz", {"z"}},
      {"overlong three bytes", "\xe0\x80\xafz", {"z"}},
      {"overlong four bytes", "\xf0\x80\x80\xafz", {"z"}},
      {"surrogate", "\xed\xa0\x80z", {"z"}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80z", {"z"}},
      {"F5 lead", "\xf5\x80z", {"z"}},
      {"stray continuation", "\x80z", {"z"}},
      {"cut short by a letter", "\xc3z", {"z"}},
      {"cut short by a character", "\xe2\x82\xc3\xa9", {Chr(0x82)}},
      {"unfinished at the end is dropped after the wait", "\xe2\x82", {}},
      {"ESC + a national key gives the character", "\x1b\xc3\xa9", {Chr(0x82)}},
      {"ESC + Ctrl chars cut short", "\x1b\xc3z", {"z"}},
  });
}

// Here each byte from A0h up is a character by itself, so C3h A9h is two characters and not e
// acute. The bytes 80h to 9Fh are controls: 85h stands for `ESC E`, which is Alt+Shift+E, 12h, and
// is complete at once, so the `z` after it is a key of its own.
TEST(KeyDecoder, Latin1Locale) {
  RunCases(
      {
          {"e acute", "\xe9", {Chr(0x82)}},
          {"C cedilla", "\xc7", {Chr(0x80)}},
          {"no-break space", "\xa0", {Chr(0xFF)}},
          {"C1 control NEL is ESC E", "\x85z", {Ext(0x12), "z"}},
          {"UTF-8 bytes are two characters, neither in code page 437", "\xc3\xa9z", {"z"}},
          {"ESC + a national key", "\x1b\xe9", {Chr(0x82)}},
          {"sequences as in UTF-8", "\x1b[A", {Ext(0x48)}},
      },
      InputCodeset::kLatin1);
}

}  // namespace
}  // namespace toz
