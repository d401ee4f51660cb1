// DOS short (8.3) names for host directory entries, and DOS name patterns.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_names.h"

namespace toz {

// The short names of the entries of one directory, given in the byte order of
// their host names: natural names first, then numeric-tail aliases in the
// manner of FAT long names (DOCUME~1, LOCAL~1 for ".local"), numbered in that
// order so that the same directory always gives the same aliases. `kept`
// holds short names already given to host names, for a directory that
// cannot be listed: an entry that has one keeps it, and the others take what
// is left.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedHostNames,
                                          const std::map<std::string, std::string>& kept = {});

// The first alias that a host name would get in a directory of its own; used
// where a directory cannot be listed.
std::string FirstAlias(std::string_view hostName);

// A name or pattern in the 11-byte form of the DOS file control block: the
// name and the extension blank-padded, '*' filling the rest of its field with
// '?'. A name without wildcards matches exactly the names of its form.
std::string DosFieldForm(std::string_view name);

// Whether a name of form `nameForm` matches the pattern of form `patternForm`.
bool MatchesFieldForm(std::string_view patternForm, std::string_view nameForm);

// Whether `shortName` matches the DOS pattern `pattern` ('*' and '?'),
// compared field by field on the 8-character name and 3-character extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view shortName);

}  // namespace toz
