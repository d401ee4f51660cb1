// The one-key prompts built on the screen and the keyboard.
#pragma once

#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace toz {

// Prints `prompt` and a blank in bright white and waits for a key whose
// lower-case form occurs in `allowed`; echoes it, ends the line and returns
// it. Other keys are dropped without a sign.
std::string AskChoice(Screen& screen,
                      Keyboard& keyboard,
                      std::string_view prompt,
                      std::string_view allowed);

// Prints "Press any key to continue:", waits for any key and ends the line.
void WaitForAnyKey(Screen& screen, Keyboard& keyboard);

}  // namespace toz
