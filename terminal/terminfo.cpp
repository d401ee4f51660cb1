/*
 * Lookups read the terminfo entry that LoadTerminfo made current in the library, so it must
 * succeed first; strings return as copies without delays.
 */
#include "terminal/terminfo.h"

#include <term.h>

namespace toz {
namespace {

// Drops the delays ("$<5>") that some entries carry; no modern terminal
// needs them and this program never sends padding characters.
std::string WithoutPadding(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = p;
      while (*close != '\0' && *close != '>') {
        ++close;
      }
      // An unclosed "$<" stays as text; in "a$<5>b" p lands on '>', the loop steps past it, and
      // "ab" results.
      if (*close == '>') {
        p = close;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

}  // namespace

bool LoadTerminfo(int fd, const std::string& term) {
  int status = 0;
  // With a null status pointer setupterm would exit the program on failure instead of returning.
  return setupterm(term.c_str(), fd, &status) == 0 && status == 1;
}

std::optional<std::string> TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  // The -1 pointer means that the name is no string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return std::nullopt;
  }
  return WithoutPadding(value);
}

std::optional<int> TerminfoNumber(const char* name) {
  const int value = tigetnum(name);
  // tigetnum gives -1 for an absent number, -2 for a name that is not numeric.
  return value < 0 ? std::nullopt : std::optional<int>(value);
}

std::string TerminfoFormat(const std::string& capability, int first, int second) {
  const char* result = tiparm(capability.c_str(), first, second);
  return result == nullptr ? std::string() : WithoutPadding(result);
}

}  // namespace toz
