// The drive table of the host: one drive, C:, whose root is "/".
#pragma once

#include "files/expand_path.h"

namespace toz {

class HostDrives : public DosDrives {
 public:
  char CurrentDrive() const override { return 'C'; }
  bool DriveExists(int number) const override { return number == 'C' - 64; }
  // The host's current directory, in short names.
  std::optional<std::string> CurrentDirectory(char drive) const override;
};

}  // namespace toz
