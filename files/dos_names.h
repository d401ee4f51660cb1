// The DOS rules for names, in one place: the separators and wildcards, the
// case rule, the characters a name may not hold and the 8.3 shape of a
// short name. The path expansion, the short-name maker and the lookup all
// go by these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace toz {

inline constexpr std::size_t kDosNameLength = 8;
inline constexpr std::size_t kDosExtensionLength = 3;

// True for the two separators, '\' and '/'.
inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

inline bool IsWildcard(char c) {
  return c == '*' || c == '?';
}

bool HasWildcard(std::string_view name);

// DOS changes the case of a to z only; no other byte has a case.
inline char DosUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char DosLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string DosUpperCase(std::string_view text);
std::string DosLowerCase(std::string_view text);

// Control characters and the eleven characters that DOS keeps out of names:
// " + , : ; < = > [ ] |.
bool IsForbiddenInName(char c);

// A character that a short name may hold: what a name may hold, less the
// blank, the wildcards, the full stop and the separators.
bool IsShortNameCharacter(char c);

// True when `hostName`, upper-cased, is a valid 8.3 name and needs no other
// change: such an entry's short name is its name in upper case.
bool IsNaturalShortName(std::string_view hostName);

}  // namespace toz
