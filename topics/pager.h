// The document pager: a help file shown page by page.
#pragma once

#include "topics/topic_menu.h"

namespace toz {

// Shows the help file `state.helpFileName` in yellow, asking "More(y/n/c)?"
// after every `state.pageLength` lines, or says that it is nowhere to be
// found. The file is left open until the next view or the end.
void ViewHelpFile(HelpServices& services, const HelpState& state);

}  // namespace toz
