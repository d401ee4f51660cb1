// The terminal's control sequences: from terminfo, with the ECMA-48 and
// xterm ones for what an entry lacks, and the one builder of the bytes that
// give the terminal back.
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
};

// The ECMA-48 and xterm sequences, for a terminal without terminfo entries.
TerminalCodes Ecma48Codes();

// The sequences from terminfo for the terminal on `fd`; none when TERM is
// unset, dumb, unknown, or the terminal cannot address the cursor or set a
// region.
std::optional<TerminalCodes> LoadTerminalCodes(int fd);

// True when a terminal of type `term` takes DECSCUSR although its terminfo
// entry does not say so.
bool KnownToTakeCursorShape(const char* term);

// What the program changed on the terminal's display, so that exactly that
// goes back.
struct DisplayChanges {
  bool regionAndAutowrap = false;  // scrolling region set, autowrap off
  bool cursorShape = false;
  bool cursorVisibility = false;
  bool attributes = false;
};

struct CursorPlace {
  int row = 1;
  int column = 1;
};

// The bytes that undo `changes` on a terminal of `rows` rows: the whole
// screen as the scrolling region, the cursor's own shape, a visible cursor,
// autowrap on and the default attributes. With `cursorAt` the cursor ends
// there; without it (a signal, which cannot know the output position) it
// stays where it is. `rows` 0 stands for a size not known (a resize not yet
// learnt): the region then goes back in the form that takes no size, where
// the terminal has one.
std::string GiveBackBytes(const TerminalCodes& codes,
                          const DisplayChanges& changes,
                          int rows,
                          std::optional<CursorPlace> cursorAt);

}  // namespace toz
