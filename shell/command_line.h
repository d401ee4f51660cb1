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

// Writes the answer `text` to `output` before the console is taken over, so
// the terminal is not touched, and gives the exit status: 0 when all of it
// went out; otherwise 1, after a line such as "tozhelp: write error: No
// space left on device" on `errors`, as whoever asked for the text must learn
// that it did not arrive. (The program's other writes are ignored.)
int WriteAnswer(int output, int errors, std::string_view text);

}  // namespace toz
