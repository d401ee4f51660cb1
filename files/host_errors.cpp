#include "files/host_errors.h"

#include <cerrno>

namespace toz {

ErrorCode OpenErrorCode(int error, bool inDirectoryPart) {
  switch (error) {
    case ENOENT:
      return inDirectoryPart ? ErrorCode::kPathNotFound : ErrorCode::kFileNotFound;
    case ENOTDIR:
      return ErrorCode::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    // No device or address: a socket, or a device with nothing behind it. Like
    // a directory, it is there but cannot be read as a file.
    case ENXIO:
      return ErrorCode::kPathFileAccessError;
    case EMFILE:
    case ENFILE:
      return ErrorCode::kTooManyFiles;
    case EIO:
      return ErrorCode::kDeviceIoError;
    case ETXTBSY:
    case EAGAIN:
      return ErrorCode::kPermissionDenied;
    default:
      return ErrorCode::kFileNotFound;
  }
}

ErrorCode ReadErrorCode(int error) {
  switch (error) {
    case EIO:
    // A read that would wait: the file is read without blocking, and one
    // that never delivers is a fault of the device behind it.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return ErrorCode::kDeviceIoError;
    default:
      return ErrorCode::kPathFileAccessError;
  }
}

}  // namespace toz
