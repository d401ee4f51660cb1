// Where an installed program finds its own help files.
#pragma once

#include <string>
#include <string_view>

namespace toz {

// The file of the running program, with every symbolic link on the way
// resolved (so a link to the program leads into the tree it was installed
// in); "" when the system does not tell.
std::string RunningProgramPath();

// The directory that `relative` (such as "../share/tozhelp/help") names from
// the directory holding `program`, with its "." and ".." taken out; "" when
// `program` is not an absolute path. The ".." are taken out by the text
// alone, which is right for a path with no symbolic link in it, such as
// RunningProgramPath gives.
std::string BesideProgram(std::string_view program, std::string_view relative);

// The installed help directory: the one `relative` names from `program`
// when it is there, so that an install into any prefix, a staged tree and a
// moved tree find their own pages; `configured` otherwise.
std::string InstalledHelpDirectory(std::string_view program,
                                   std::string_view relative,
                                   std::string configured);

// `directory` when it names a directory on the host (through symbolic links
// too), "" otherwise: the locator then does not look there at all.
std::string ExistingHelpDirectory(std::string directory);

}  // namespace toz
