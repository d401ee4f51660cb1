// What the type of a terminal tells of it beyond its terminfo entry.
#pragma once

#include <string_view>

namespace toz {

// True when a terminal of type `term` takes DECSCUSR although its terminfo
// entry has no Ss.
bool TakesCursorShape(std::string_view term);

// True when a terminal of type `term` answers the question for its
// background colour (OSC 11) instead of showing it as text.
bool AnswersBackgroundQuestion(std::string_view term);

}  // namespace toz
