// FindFirstFile and ShortenPath on the host file system.
#pragma once

#include "files/file_system.h"
#include "files/host_drives.h"

namespace toz {

class HostFileSystem : public FileSystem {
 public:
  std::string FindFirstFile(std::string_view path) override;
  std::string ShortenPath(std::string_view candidate) override;

 private:
  HostDrives drives_;
};

}  // namespace toz
