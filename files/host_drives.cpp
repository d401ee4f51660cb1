/*
 * Answers for drive C with the host's current directory, and nullopt for others.
 */
#include "files/host_drives.h"

#include "files/host_directory.h"

namespace toz {

std::optional<std::string> HostDrives::CurrentDirectory(char drive) const {
  if (drive != 'C') {
    return std::nullopt;
  }
  return HostCurrentDirectoryInShortNames();
}

}  // namespace toz
