// The terminal's control sequences: from terminfo, with the ECMA-48 and
// xterm ones for what an entry lacks.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace toz {

// Rows and columns count from 1.
struct TerminalCodes {
  std::function<std::string(int row, int column)> moveTo;
  std::function<std::string(int column)> moveToColumn;
  std::function<std::string(int count)> moveRight;
  std::function<std::string(int count)> moveLeft;
  std::function<std::string(int top, int bottom)> scrollRegion;
  std::string lineFeed;  // scrolls the region when on its bottom row
  std::string clearToEnd;
  std::string bell;
  std::string hideCursor;
  std::string showCursor;
  std::string autowrapOff;
  std::string autowrapOn;
  std::string resetAttributes;
  // The whole screen as the scrolling region whatever its size (DECSTBM
  // without parameters); empty where the terminal's own form differs.
  std::string wholeScreenRegion;
  // The underline cursor and the user's own shape again; both empty for a
  // terminal that does not take a cursor shape.
  std::string underlineCursor;
  std::string defaultCursor;
  // Keypad-transmit mode on and off (smkx, rmkx): the keys then send the
  // strings the terminfo entry lists for them. Both empty where the entry
  // has no such mode.
  std::string keypadTransmitOn;
  std::string keypadTransmitOff;
  // How many colours the terminal's entry says it has: 256 and more means
  // the fixed palette above the 16 theme colours is there.
  int colors = 8;
};

// The ECMA-48 and xterm sequences, for a terminal without terminfo entries.
TerminalCodes Ecma48Codes();

// The sequences from terminfo for the terminal of type `term` on `fd`; none
// when the type is empty, dumb or unknown, or the terminal cannot address
// the cursor or set a region.
std::optional<TerminalCodes> LoadTerminalCodes(int fd, const std::string& term);

// The bytes that give the whole screen back as the scrolling region and
// leave the cursor where it is (DECSC and DECRC around the region, which
// homes the cursor): the form that takes no size where the terminal has
// one, else the region of `rows` rows.
std::string WholeRegionKeepingCursor(const TerminalCodes& codes, int rows);

}  // namespace toz
