// Where an installed program finds its own help files.
#pragma once

#include <string>

namespace toz {

// `directory` when it names a directory on the host (through symbolic links
// too), "" otherwise: the locator then does not look there at all, so a
// prefix that is gone cannot turn into a bad DOS name.
std::string ExistingHelpDirectory(std::string directory);

}  // namespace toz
