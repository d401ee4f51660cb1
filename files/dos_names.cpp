/*
 * Applies the per-character DOS rules to whole names: wildcard search, case change and the test
 * for a natural 8.3 name. The functions keep no state and work byte by byte, so bytes outside
 * ASCII pass through the case change as they are.
 */
#include "files/dos_names.h"

#include <algorithm>

namespace toz {

bool HasWildcard(std::string_view name) {
  return std::any_of(name.begin(), name.end(), IsWildcard);
}

std::string DosUpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), DosUpper);
  return upper;
}

std::string DosLowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), DosLower);
  return lower;
}

bool IsForbiddenInName(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and count as
  // control characters.
  if (static_cast<unsigned char>(c) < 32) {
    return true;
  }
  return std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

bool IsShortNameCharacter(char c) {
  return c != ' ' && !IsForbiddenInName(c) && !IsWildcard(c) && c != '.' && !IsPathSeparator(c);
}

// Splits at the first full stop: "readme.txt" passes, ".profile" fails on its empty name, "name."
// on its empty extension, and "a.b.c" because the extension "b.c" holds a full stop.
bool IsNaturalShortName(std::string_view hostName) {
  const std::size_t stop = hostName.find('.');
  const std::string_view name = hostName.substr(0, stop);
  if (name.empty() || name.size() > kDosNameLength) {
    return false;
  }
  if (stop != std::string_view::npos) {
    const std::string_view extension = hostName.substr(stop + 1);
    if (extension.empty() || extension.size() > kDosExtensionLength ||
        !std::all_of(extension.begin(), extension.end(), IsShortNameCharacter)) {
      return false;
    }
  }
  return std::all_of(name.begin(), name.end(), IsShortNameCharacter);
}

}  // namespace toz
