// Taking over the console at start-up and giving it back at the end.
#pragma once

#include <functional>
#include <memory>

#include "console/keyboard.h"
#include "console/screen.h"
#include "terminal/terminal_environment.h"
#include "terminal/terminal_owner.h"
#include "terminal/tty.h"

namespace toz {

struct Console {
  // The terminal's owner, which the screen, the keyboard and the give-back
  // call on: first, so that it goes last.
  std::shared_ptr<TerminalOwner> owner;
  // Shared with the keyboard's flush and the give-back.
  std::shared_ptr<Screen> screen;
  std::unique_ptr<Keyboard> keyboard;
  // The one writer of standard output, which the screen writes through.
  std::shared_ptr<OutputBuffer> output;
  // Gives back everything taken over at start-up: the terminal's modes,
  // cursor position, shape and visibility, scrolling region, autowrap,
  // default attributes, and the signal dispositions. The screen content
  // stays. Safe to call twice.
  std::function<void()> giveBack;
  // The first step of giveBack alone: the display (cursor position, shape
  // and visibility, scrolling region, autowrap, default attributes, keypad
  // mode), with the keyboard left in raw mode, so that what is typed is not
  // echoed until giveBack.
  std::function<void()> giveBackDisplay;
};

// Takes over the console on `inputFd` and `outputFd`: decides whether each is
// the console or redirected, puts a terminal into raw mode, learns geometry
// and cursor position, and catches the signals that end, stop or continue
// the process or resize its terminal. What the environment says of the
// terminal comes from `environment`.
Console TakeOverConsole(const TerminalEnvironment& environment, int inputFd = 0, int outputFd = 1);

}  // namespace toz
