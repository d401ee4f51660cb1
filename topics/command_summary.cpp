#include "topics/command_summary.h"

#include <string>
#include <string_view>

#include "console/prompts.h"

namespace toz {
namespace {

constexpr std::string_view kCreatedLabel = "TOZ created: ";
constexpr std::string_view kCreatedDate = "10/09/2014";

// The runs of blanks are part of the text. The texts lie in the table itself
// rather than being pointed at, so that it needs no relocation at start-up.
constexpr char kCommandLines[18][41] = {
    "ANALYZE  --  checks program structure.", "CONTINUE --  continue halted program.",
    "DEBUG    --  immediate debug mode.",     "FILES    --  display programs.",
    "HELP     --  lists help topics.",        "INDENT   --  formats current program.",
    "KILL     --  delete program.",           "LIST     --  display current program.",
    "LOAD     --  read program from disk.",   "NEW      --  erase current program.",
    "PRINT    --  print current program.",    "QUIT     --  exit TOZ interpreter.",
    "RENUMBER --  renumber program.",         "RUN      --  start current program.",
    "SAVE     --  store current program.",    "SEARCH   --  search program for keyword.",
    "SHELL    --  exit to dos shell.",        "WHATIS   --  enter immediate mode.",
};

}  // namespace

void ShowCommandSummary(HelpServices& services) {
  Screen& screen = services.screen;
  screen.SetColor(15, 0);
  screen.PrintLine(std::string(kCreatedLabel) + std::string(kCreatedDate));
  screen.SetColor(14, 0);
  for (const char* line : kCommandLines) {
    screen.PrintLine(line);
  }
  WaitForAnyKey(screen, services.keyboard);
}

}  // namespace toz
