// Taking over the console at start-up and giving it back at the end.
#pragma once

#include <functional>
#include <memory>

#include "console/keyboard.h"
#include "console/screen.h"

namespace toz {

struct Console {
  // Shared with the keyboard's flush and the restore.
  std::shared_ptr<Screen> screen;
  std::unique_ptr<Keyboard> keyboard;
  // Puts back everything taken over at start-up: the terminal's input mode,
  // cursor position, shape and visibility, scrolling region, autowrap and
  // default attributes. The screen content stays. Safe to call twice.
  std::function<void()> restore;
};

// Takes over the console on `inputFd` and `outputFd`: decides whether each is
// the console or redirected, puts a terminal into raw mode, learns geometry
// and cursor position, and installs the restore for signals that end the
// process.
Console TakeOverConsole(int inputFd = 0, int outputFd = 1);

}  // namespace toz
