// The environment variables the terminal's set-up reads, handed down from
// the program's one snapshot of its environment.
#pragma once

#include <functional>
#include <string>

namespace toz {

// Each value as the environment had it at start-up; an unset variable reads
// as empty, and each use takes an empty one as unset.
struct TerminalEnvironment {
  std::string term;       // TERM: the terminfo entry and the terminal's family
  std::string colorFgBg;  // COLORFGBG: the colours the terminal says it shows
  std::string noColor;    // NO_COLOR: set and not empty, no colour at all
  std::string colorTerm;  // COLORTERM: whether the terminal takes 24-bit colour
};

// The variables above, each looked up once through `getEnv`.
inline TerminalEnvironment ReadTerminalEnvironment(
    const std::function<std::string(const char* name)>& getEnv) {
  return {getEnv("TERM"), getEnv("COLORFGBG"), getEnv("NO_COLOR"), getEnv("COLORTERM")};
}

}  // namespace toz
