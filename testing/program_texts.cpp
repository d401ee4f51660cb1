/*
 * Spells out the expected output as constants for fixed texts and functions for those that vary.
 * Tests join the pieces in the order a run prints them, so each piece ends with its own line end,
 * except the menu, which stops at its prompt for the answer to follow. Line ends are "\r\n"
 * throughout.
 */
#include "testing/program_texts.h"

namespace toz::testing {

const std::string kMenu =
    "Help utility TOZ v64.0a r1.0a list:\r\n"
    "[1]command list\r\n"
    "[2]general documentation\r\n"
    "[3]formatting information\r\n"
    "[4]screen mode tables\r\n"
    "[5]error code values\r\n"
    "[6]syntax documentation\r\n"
    "[7]boolean syntax/charts\r\n"
    "[8]troolean syntax/charts\r\n"
    "[9]disclaimer notice\r\n"
    "[A]shareware information\r\n"
    "Enter(1-A, Q to quit)? ";

const std::string kCommandSummary =
    "TOZ created: 10/09/2014\r\n"
    "ANALYZE  --  checks program structure.\r\n"
    "CONTINUE --  continue halted program.\r\n"
    "DEBUG    --  immediate debug mode.\r\n"
    "FILES    --  display programs.\r\n"
    "HELP     --  lists help topics.\r\n"
    "INDENT   --  formats current program.\r\n"
    "KILL     --  delete program.\r\n"
    "LIST     --  display current program.\r\n"
    "LOAD     --  read program from disk.\r\n"
    "NEW      --  erase current program.\r\n"
    "PRINT    --  print current program.\r\n"
    "QUIT     --  exit TOZ interpreter.\r\n"
    "RENUMBER --  renumber program.\r\n"
    "RUN      --  start current program.\r\n"
    "SAVE     --  store current program.\r\n"
    "SEARCH   --  search program for keyword.\r\n"
    "SHELL    --  exit to dos shell.\r\n"
    "WHATIS   --  enter immediate mode.\r\n";

const std::string kPause = "Press any key to continue:\r\n";
// Built from kMenu, which must stay defined above it: strings in one source file are initialised
// in order of definition.
const std::string kQuit = kMenu + "q\r\n";

std::string More(const std::string& answer) {
  return "More(y/n/c)? " + answer + "\r\n";
}

std::string NotFoundDialogue(const std::string& helpFileName) {
  return "Helpfile \"" + helpFileName +
         "\" not found.\r\n"
         "Set environment path variable to point at TOZ files.\r\n";
}

// The number is followed by a space before the line end: code 53 gives "Help utility error 53
// \r\n".
std::string ErrorRow(int code) {
  return "Help utility error " + std::to_string(code) + " \r\n";
}

}  // namespace toz::testing
