// The interpreter's command summary, held in the program itself.
#pragma once

#include "topics/topic_menu.h"

namespace toz {

// Prints the heading and the eighteen command lines, then waits for a key.
void ShowCommandSummary(HelpServices& services);

}  // namespace toz
