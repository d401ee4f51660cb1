// The error codes that host (errno) failures of file access stand for.
#pragma once

#include "base/error_code.h"

namespace toz {

// The code of a failed open, or of a failed look-up on the way to the file;
// `inDirectoryPart` when the failure concerns a directory of the path.
ErrorCode OpenErrorCode(int error, bool inDirectoryPart);

// The code of a failed read or close: 57 for a device fault, a read that
// would wait among them; 75 otherwise.
ErrorCode ReadErrorCode(int error);

}  // namespace toz
