// The file services of the run on the host.
#pragma once

#include <memory>

#include "files/file_system.h"

namespace toz {

class HostDirectories;
class DosView;

// The file services on the host and the run's DOS view that both go through.
struct HostFiles {
  HostFiles();
  ~HostFiles();
  HostFiles(HostFiles&&) noexcept;
  HostFiles& operator=(HostFiles&&) noexcept;

  std::unique_ptr<HostDirectories> directories;
  std::unique_ptr<DosView> view;
  std::unique_ptr<FileSystem> fileSystem;
  std::unique_ptr<TextInput> textInput;
};

// Makes the file services on the host, over one DOS view for the run: one
// drive C: whose root is "/".
HostFiles MakeHostFiles();

}  // namespace toz
