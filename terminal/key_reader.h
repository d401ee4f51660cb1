// The keyboards on the host: the terminal in raw mode, with its settings
// open for the console, tests and the idle benchmark, and redirected input.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "console/key_decoder.h"
#include "console/keyboard.h"

namespace toz {

struct TerminalKeyboardOptions {
  InputCodeset codeset = InputCodeset::kUtf8;
  // Readable when the terminal's door has something to handle (a stop, a
  // continue, a resize): it cuts a wait for a key short. -1 for none.
  int wakeFd = -1;
  // Bytes read from the keyboard elsewhere (keys typed while the terminal
  // was asked where its cursor is), taken before each poll. Null for none.
  std::shared_ptr<std::string> readElsewhere;
  // The time, read when bytes arrive and while an unfinished sequence waits
  // for its rest: the steady clock in the program, one that moves only when
  // told to in the tests. Must be set.
  std::function<std::chrono::steady_clock::time_point()> now;
};

// The keyboard of a terminal on `fd`, already in raw mode. `typedAhead` holds
// bytes read before the keyboard existed (keys typed during start-up), which
// come first. `beforeWait` is called before every wait for a key.
std::unique_ptr<Keyboard> MakeTerminalKeyboard(int fd,
                                               std::string typedAhead,
                                               std::function<void()> beforeWait,
                                               const TerminalKeyboardOptions& options);

// Redirected standard input on `fd`: one key per byte, every value unchanged.
// `beforeWait` is called before every read of the input, whether or not it
// waits; a wait that `wakeFd` (when not -1) cuts short gives "".
std::unique_ptr<Keyboard> MakeRedirectedKeyboard(int fd,
                                                 std::function<void()> beforeWait,
                                                 int wakeFd = -1);

}  // namespace toz
