// The command line: the program takes no arguments, but answers the two
// questions every Linux program is asked first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toz {

enum class CommandLineRequest {
  kRunProgram,   // the menu, as without arguments
  kShowUsage,    // --help
  kShowVersion,  // --version
};

// What the command line `argv` (`argc` entries, the program's name first)
// asks for. Only a single argument of exactly "--help" or "--version" is a
// question; every other command line is ignored, as the program takes no
// arguments.
CommandLineRequest ParseCommandLine(int argc, const char* const argv[]);

// The answer to --help: what the program does, its keys, its environment
// and where it looks for help files, `installedHelpDirectory` last (left out
// when empty).
std::string UsageText(std::string_view installedHelpDirectory);

// The answer to --version: "tozhelp 1.0.0" and a line end.
std::string VersionText();

// The text that answers the command line, or nothing when the program is to
// run.
std::optional<std::string> CommandLineAnswer(int argc,
                                             const char* const argv[],
                                             std::string_view installedHelpDirectory);

// Writes `text` to `fd` whole, before the console is taken over, so the
// terminal is not touched. A failed write is ignored, as every write of the
// program's text is.
void WriteAnswer(int fd, std::string_view text);

}  // namespace toz
