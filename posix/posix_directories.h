// The host's own directories, through the POSIX calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/host_directories.h"

namespace toz {

// Keeps no state, so each call asks the system anew. Stamp and IsRegularFile follow a symbolic
// link, while Exists looks at the link itself.
class PosixDirectories : public HostDirectories {
 public:
  std::optional<std::string> CurrentDirectory() override;
  StampResult Stamp(const std::string& directory) override;
  NameList ListNames(const std::string& directory) override;
  bool Exists(const std::string& path) override;
  bool IsRegularFile(const std::string& path) override;
  std::int64_t NowNs() override;
};

}  // namespace toz
