// The turning of a path into a full DOS path, over a table of drives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/dos_names.h"

namespace toz {

// The questions that the path expansion asks DOS about the drives.
class DosDrives {
 public:
  virtual ~DosDrives() = default;
  // The letter of the current drive, 'A' to 'Z'.
  virtual char CurrentDrive() const = 0;
  // Whether drive `number` (A is 1) exists; any number may be asked.
  virtual bool DriveExists(int number) const = 0;
  // The drive's current directory as DOS gives it: no drive, no leading
  // backslash, "" at the root ("TOZ\DOCS"); nullopt when it cannot be given.
  // Not const: the answer may take a look at the host.
  virtual std::optional<std::string> CurrentDirectory(char drive) = 0;
};

struct ExpandedPath {
  std::string path;       // "C:\TOZ\TOZ64.DOC", or "\\SERVER\..." for a network path
  bool wildcard = false;  // the last component holds '*' or '?'
};

// Expands `path` into a full DOS path. Raises 64 for a path that breaks the
// DOS name rules and 68 for a drive that does not exist.
ExpandedPath ExpandPath(std::string_view path, DosDrives& drives);

}  // namespace toz
