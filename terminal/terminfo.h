// A thin wrapper over libtinfo's low-level interface. Only this file's
// source includes <term.h>, whose macros would clash with ordinary names.
#pragma once

#include <optional>
#include <string>

namespace toz {

// Loads the terminfo entry of the terminal type `term` for the terminal on
// `fd`; false when the type is unknown.
bool LoadTerminfo(int fd, const std::string& term);
// The string capability `name` of the loaded entry, without padding; none
// when the terminal lacks it.
std::optional<std::string> TerminfoString(const char* name);
// The numeric capability `name` of the loaded entry; none when the
// terminal lacks it.
std::optional<int> TerminfoNumber(const char* name);
// `capability` with its parameters filled in (tiparm), without padding.
std::string TerminfoFormat(const std::string& capability, int first, int second = 0);

}  // namespace toz
