/*
 * Decides whether the arguments ask for a text instead of a run of the program, and writes that
 * text. CommandLineAnswer parses the arguments and returns the usage or version text, or nothing
 * when the program should run. WriteAnswer then sends a text out and turns the outcome into 0 or
 * 1.
 */
#include "shell/command_line.h"

#include <cerrno>
#include <cstring>

#include "posix/write_all.h"

namespace toz {

CommandLineRequest ParseCommandLine(int argc, const char* const argv[]) {
  // An option counts only when it stands alone: "--help --version" makes argc 3 and runs the
  // program, as does an unknown argument.
  if (argc != 2 || argv[1] == nullptr) {
    return CommandLineRequest::kRunProgram;
  }
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    return CommandLineRequest::kShowUsage;
  }
  if (argument == "--version") {
    return CommandLineRequest::kShowVersion;
  }
  return CommandLineRequest::kRunProgram;
}

std::string UsageText(std::string_view installedHelpDirectory) {
  std::string text =
      "Usage: tozhelp [--help | --version]\n"
      "\n"
      "Shows the help topics of the TOZ interpreter in a terminal: a menu of ten\n"
      "topics, a summary of the interpreter's commands (topic 1) and the help\n"
      "files of topics 2 to 9 and A, page by page. It takes no other arguments.\n"
      "\n"
      "Keys:\n"
      "  1 to 9, A   at the menu: show that topic\n"
      "  Q           at the menu: leave the program\n"
      "  y, n, c     at More(y/n/c)?: the next page, stop, the rest without stopping\n"
      "  any key     at Press any key to continue:\n"
      "\n"
      "Environment:\n"
      "  TOZPAGELENGTH  lines per page, 1 to 32767 (when unset 23, or the rows\n"
      "                 less 2 on a terminal of fewer than 25 rows)\n"
      "  TOZCONFIG      one directory to look in for help files\n"
      "  PATH           more directories to look in, split at ; and :\n"
      "  NO_COLOR       when set and not empty: no colours at all\n"
      "  COLORFGBG      fg;bg: a last field of 7 or 15 means a light background\n"
      "\n"
      "The colours follow the terminal's theme: where the terminal tells its\n"
      "background (or COLORFGBG does), the background is the theme's own, and on\n"
      "a light one each colour is shown darker (yellow as brown, white as grey).\n"
      "\n"
      "A help file is looked for in the current directory, then in TOZCONFIG,\n"
      "then in each PATH directory";
  // The text so far stops in mid-sentence without a full stop, so this clause can join it; the
  // full stop comes with the next piece.
  if (!installedHelpDirectory.empty()) {
    text += ", and last in the installed help\ndirectory ";
    text += installedHelpDirectory;
  }
  text +=
      ".\n"
      "\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "See tozhelp(1).\n";
  return text;
}

std::string VersionText() {
  // The pieces join at compile time, so TOZ_VERSION must be a macro that gives a string literal.
  return "tozhelp " TOZ_VERSION "\n";
}

std::optional<std::string> CommandLineAnswer(int argc,
                                             const char* const argv[],
                                             std::string_view installedHelpDirectory) {
  switch (ParseCommandLine(argc, argv)) {
    case CommandLineRequest::kShowUsage:
      return UsageText(installedHelpDirectory);
    case CommandLineRequest::kShowVersion:
      return VersionText();
    case CommandLineRequest::kRunProgram:
      break;
  }
  // No answer tells the caller to go on and run the program.
  return std::nullopt;
}

int WriteAnswer(int output, int errors, std::string_view text) {
  if (WriteAll(output, text)) {
    return 0;
  }
  // errno still belongs to the failed write here. The message is built before the second WriteAll,
  // which may change it.
  const std::string message = std::string("tozhelp: write error: ") + std::strerror(errno) + "\n";
  // The result is ignored: with the error output failing too, there is nowhere left to report, and
  // the answer is 1 either way.
  WriteAll(errors, message);
  return 1;
}

}  // namespace toz
