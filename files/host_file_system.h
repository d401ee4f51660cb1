// FindFirstFile and ShortenPath on the host file system, through the run's
// DOS view of it.
#pragma once

#include "files/dos_view.h"
#include "files/file_system.h"

namespace toz {

class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(DosView& view) : view_(view) {}
  std::string FindFirstFile(std::string_view path) override { return view_.FindFirstFile(path); }
  std::string ShortenPath(std::string_view candidate) override {
    return view_.ShortenPath(candidate);
  }
  std::string FindInHostDirectory(std::string_view hostDirectory, std::string_view name) override {
    return view_.FindInHostDirectory(std::string(hostDirectory), name);
  }

 private:
  DosView& view_;
};

}  // namespace toz
