#include "console/prompts.h"

namespace toz {

std::string AskChoice(Screen& screen,
                      Keyboard& keyboard,
                      std::string_view prompt,
                      std::string_view allowed) {
  screen.SetColor(15, 0);
  screen.Print(prompt);
  screen.Print(" ");
  for (;;) {
    // Shown on every pass, so the cursor is visible while the program waits.
    screen.ShowCursor();
    std::string key = keyboard.WaitKey();
    if (key.empty()) {
      continue;
    }
    key = LowerCase(key);
    // A substring test, as the answers are matched; an extended key begins
    // with 00h, which no allowed set holds, so it never answers.
    if (allowed.find(key) != std::string_view::npos) {
      screen.PrintLine(key);
      return key;
    }
    // Any other key is dropped without a sign: no echo, no beep.
  }
}

void WaitForAnyKey(Screen& screen, Keyboard& keyboard) {
  screen.SetColor(15, 0);
  screen.ShowCursor();
  screen.Print("Press any key to continue:");
  // Any key counts, an extended key too; it is not echoed.
  while (keyboard.WaitKey().empty()) {
  }
  screen.PrintLine("");
}

}  // namespace toz
