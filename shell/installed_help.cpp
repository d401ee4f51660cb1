#include "shell/installed_help.h"

#include <sys/stat.h>

namespace toz {

std::string ExistingHelpDirectory(std::string directory) {
  struct stat status {};
  if (directory.empty() || stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return "";
  }
  return directory;
}

}  // namespace toz
