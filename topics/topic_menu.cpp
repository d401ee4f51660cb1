#include "topics/topic_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/prompts.h"
#include "topics/command_summary.h"
#include "topics/pager.h"

namespace toz {
namespace {

// The title is built from its pieces: the product's version and the
// utility's own release.
constexpr std::string_view kTitleStart = "Help utility TOZ v";
constexpr std::string_view kProductVersion = "64.0a";
constexpr std::string_view kReleaseLabel = " r";
constexpr std::string_view kRelease = "1.0a";
constexpr std::string_view kTitleEnd = " list:";

constexpr std::string_view kMenuPrompt = "Enter(1-A, Q to quit)?";
constexpr std::string_view kMenuAnswers = "123456789aq";
constexpr std::string_view kQuitAnswer = "q";

// The texts lie in the table itself rather than being pointed at, so that
// the table needs no relocation when the program starts.
struct Topic {
  char key[2];        // the answer AskChoice gives
  char menuLine[32];  // printed as it stands
  char fileName[13];  // an 8.3 name; empty for the command summary
};

// In menu order. Q has no line: the prompt names it.
constexpr std::array<Topic, 10> kTopics = {{
    {"1", "[1]command list", ""},
    {"2", "[2]general documentation", "toz64.doc"},
    {"3", "[3]formatting information", "tozform.doc"},
    {"4", "[4]screen mode tables", "tozscrn.doc"},
    {"5", "[5]error code values", "error.doc"},
    {"6", "[6]syntax documentation", "syntax.doc"},
    {"7", "[7]boolean syntax/charts", "boolean.doc"},
    {"8", "[8]troolean syntax/charts", "troolean.doc"},
    {"9", "[9]disclaimer notice", "disclaim.doc"},
    {"a", "[A]shareware information", "disclam2.doc"},
}};

void PrintMenu(Screen& screen) {
  screen.SetColor(15, 0);
  screen.PrintLine(std::string(kTitleStart) + std::string(kProductVersion) +
                   std::string(kReleaseLabel) + std::string(kRelease) + std::string(kTitleEnd));
  screen.SetColor(14, 0);
  for (const Topic& topic : kTopics) {
    screen.PrintLine(std::string_view(topic.menuLine));
  }
}

void CarryOut(const Topic& topic, HelpServices& services, HelpState& state) {
  if (topic.fileName[0] == '\0') {
    ShowCommandSummary(services);
    return;
  }
  state.helpFileName = topic.fileName;
  ViewHelpFile(services, state);
}

}  // namespace

void ShowTopicMenu(HelpServices& services, HelpState& state) {
  for (;;) {
    // Printed again below whatever the last topic left; never cleared.
    PrintMenu(services.screen);
    const std::string answer =
        AskChoice(services.screen, services.keyboard, kMenuPrompt, kMenuAnswers);
    if (answer == kQuitAnswer) {
      return;
    }
    for (const Topic& topic : kTopics) {
      if (answer == std::string_view(topic.key)) {
        CarryOut(topic, services, state);
        break;
      }
    }
  }
}

}  // namespace toz
