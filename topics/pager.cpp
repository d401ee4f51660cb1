#include "topics/pager.h"

#include <algorithm>
#include <string>

#include "console/prompts.h"
#include "topics/help_locator.h"

namespace toz {
namespace {

constexpr std::string_view kMorePrompt = "More(y/n/c)?";
constexpr std::string_view kMoreAnswers = "ync";

// The lines of a page. Unless TOZPAGELENGTH set it, a page and its prompt
// fit a terminal of fewer than 25 rows, also after it was resized.
int PageLength(const HelpState& state, const Screen& screen) {
  const int rows = screen.Height();
  if (state.pageLengthGiven || rows == 0 || rows >= 25) {
    return state.pageLength;
  }
  return std::max(rows - 2, 1);
}

// Printed in the colour set last, the menu prompt's bright white.
void ReportNotFound(HelpServices& services, const HelpState& state) {
  Screen& screen = services.screen;
  screen.Print("Helpfile ");
  screen.Print("\"");
  screen.Print(state.helpFileName);
  screen.Print("\"");
  screen.PrintLine(" not found.");
  screen.PrintLine("Set environment path variable to point at TOZ files.");
  // Any of the three answers goes back to the menu.
  AskChoice(screen, services.keyboard, kMorePrompt, kMoreAnswers);
}

// Prints the open file's lines. Pages are counted in lines as ReadLine gives
// them, not in screen rows: a long line counts once, and so does a file of
// LF-only line ends, which comes back as one line.
void PrintPages(HelpServices& services, const HelpState& state) {
  Screen& screen = services.screen;
  TextInput& textInput = services.textInput;
  bool nonstop = false;
  int lineCount = 0;
  // For a line that does not lie whole in the reader's buffer.
  std::string storage;
  while (!textInput.AtEndOfFile()) {
    // Again before every line, so text after a prompt is yellow again.
    screen.SetColor(14, 0);
    if (nonstop) {
      // Without prompts the lines at hand go out in one piece, all yellow.
      if (std::string_view lines = textInput.ReadPlainLines(); !lines.empty()) {
        screen.PrintPlainLines(lines);
        continue;
      }
    }
    const TextInput::LineView line = textInput.ReadLineView(storage);
    if (line.plain) {
      screen.PrintPlainLine(line.text);
    } else {
      screen.PrintLine(line.text);
    }
    if (nonstop) {
      continue;
    }
    if (++lineCount >= PageLength(state, screen)) {
      // Also after a full page that ends the file.
      lineCount = 0;
      const std::string answer = AskChoice(screen, services.keyboard, kMorePrompt, kMoreAnswers);
      if (answer == "n") {
        return;
      }
      if (answer == "c") {
        nonstop = true;
      }
    }
  }
}

}  // namespace

void ViewHelpFile(HelpServices& services, const HelpState& state) {
  // The file the previous view left open.
  services.textInput.CloseAllFiles();
  const HelpFileSearch search = FindHelpFile(services.fileSystem, services.environment,
                                             services.installedHelpDirectory, state.helpFileName);
  if (!search.found) {
    ReportNotFound(services, state);
    return;
  }
  if (search.onHost) {
    services.textInput.OpenHostFile(search.path);
  } else {
    services.textInput.OpenForInput(search.path);
  }
  PrintPages(services, state);
  WaitForAnyKey(services.screen, services.keyboard);
}

}  // namespace toz
