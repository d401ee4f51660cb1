// The search for a help file: the current directory, TOZCONFIG, PATH, then
// the installed help directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"
#include "topics/environment.h"

namespace toz {

// What a search for a help file gives: whether it was found, and the
// candidate that was found, or else the last candidate tried. A candidate in
// the installed help directory is a host path (`onHost`), opened as it is.
struct HelpFileSearch {
  std::string path;
  bool found = false;
  bool onHost = false;
};

// Looks for `helpFileName` in the current directory, the TOZCONFIG
// directory, each PATH directory and last in `installedHelpDirectory` (a
// host directory; "" when there is none), in that order. Failures of
// FindFirstFile (64, 68) are not caught: they end the search. The installed
// directory is the program's own place, not a search path a user wrote: no
// DOS path rule applies to it, and it never fails.
HelpFileSearch FindHelpFile(FileSystem& fileSystem,
                            const Environment& environment,
                            std::string_view installedHelpDirectory,
                            std::string_view helpFileName);

// The entries of a PATH value, as written, empty ones included. They are
// separated by ";" and, on this host, also by ":" unless the colon follows a
// lone drive letter at the start of an entry (blanks or the entry's opening
// quote may come before the letter).
std::vector<std::string> SplitPathList(std::string_view pathValue);

// A PATH entry as a directory text: one pair of double quotes enclosing the
// whole entry removed, then the blanks around it.
std::string CleanPathEntry(std::string_view entry);

// `text` without blanks (32 only) at its end, then at its start.
std::string TrimBlanks(std::string_view text);

// `directory` followed by a separator, unless it already ends with one.
std::string WithSeparator(std::string_view directory);

}  // namespace toz
