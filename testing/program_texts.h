// The program's own texts as redirected output shows them, for the tests
// that compare whole runs byte for byte.
#pragma once

#include <string>

namespace toz::testing {

extern const std::string kMenu;            // the title, the ten topics and the prompt
extern const std::string kCommandSummary;  // topic 1, up to its key pause
extern const std::string kPause;           // the key pause, answered
extern const std::string kQuit;            // the menu, answered with "q"
// The "More(y/n/c)?" prompt answered with `answer`.
std::string More(const std::string& answer);
// The dialogue for a help file that is nowhere, before its prompt.
std::string NotFoundDialogue(const std::string& helpFileName);
// The error trap's row for `code`.
std::string ErrorRow(int code);

}  // namespace toz::testing
