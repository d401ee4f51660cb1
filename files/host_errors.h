// The error codes that host (errno) failures of file access stand for.
#pragma once

#include "base/error_code.h"

namespace toz {

// The code of a failed open, or of a failed look-up on the way to the file;
// `inDirectoryPart` when the failure concerns a directory of the path.
ErrorCode OpenErrorCode(int error, bool inDirectoryPart);

// The code of a failed read or close.
ErrorCode ReadErrorCode(int error);

}  // namespace toz
