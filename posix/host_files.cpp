#include "posix/host_files.h"

#include "files/dos_view.h"
#include "files/file_system.h"
#include "files/host_file_system.h"
#include "posix/host_text_input.h"
#include "posix/posix_directories.h"

namespace toz {

HostFiles::HostFiles() = default;
HostFiles::~HostFiles() = default;
HostFiles::HostFiles(HostFiles&&) noexcept = default;
HostFiles& HostFiles::operator=(HostFiles&&) noexcept = default;

// One DOS view for the run, shared by the lookup and the text input, so that
// both see the same short names and each directory is read once.
HostFiles MakeHostFiles() {
  HostFiles files;
  files.directories = std::make_unique<PosixDirectories>();
  files.view = std::make_unique<DosView>(*files.directories);
  files.fileSystem = std::make_unique<HostFileSystem>(*files.view);
  files.textInput = std::make_unique<HostTextInput>(*files.view);
  return files;
}

}  // namespace toz
