// The terminal keyboard with its settings open, for tests and the idle benchmark.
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
  // How long a poll may block when it finds no key for the second time in a
  // row; zero never blocks, and the caller's loop spins.
  std::chrono::milliseconds rest{20};
};

// MakeTerminalKeyboard with the rest given, not the default.
std::unique_ptr<Keyboard> MakeTerminalKeyboard(int fd,
                                               std::string typedAhead,
                                               std::function<void()> beforeWait,
                                               const TerminalKeyboardOptions& options);

}  // namespace toz
