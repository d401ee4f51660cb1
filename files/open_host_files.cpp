/*
 * Creates the host file system and text input as one HostFiles.
 */
#include "files/file_system.h"
#include "files/host_file_system.h"
#include "files/host_text_input.h"

namespace toz {

HostFiles OpenHostFiles() {
  return {std::make_unique<HostFileSystem>(), std::make_unique<HostTextInput>()};
}

}  // namespace toz
