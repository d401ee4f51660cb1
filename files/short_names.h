// DOS short (8.3) names for host directory entries, and DOS name patterns.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace toz {

// True when `hostName`, upper-cased, is a valid 8.3 name and needs no other
// change: such an entry's short name is its name in upper case.
bool IsNaturalShortName(std::string_view hostName);

// The short names of the entries of one directory, given in the byte order of
// their host names: natural names first, then numeric-tail aliases in the
// manner of FAT long names (DOCUME~1, LOCAL~1 for ".local"), numbered in that
// order so that the same directory always gives the same aliases. `kept`
// holds the short names given to host names before: an entry that is still
// there keeps its name, and the others take what is left, so that an entry
// coming or going never renumbers its neighbours.
std::vector<std::string> AssignShortNames(const std::vector<std::string>& sortedHostNames,
                                          const std::map<std::string, std::string>& kept = {});

// The first alias that a host name would get in a directory of its own; used
// where a directory cannot be listed.
std::string FirstAlias(std::string_view hostName);

// Whether `shortName` matches the DOS pattern `pattern` ('*' and '?'),
// compared field by field on the 8-character name and 3-character extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view shortName);

}  // namespace toz
