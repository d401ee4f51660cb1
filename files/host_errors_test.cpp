/*
 * Runs tables of errno values through OpenErrorCode and ReadErrorCode and compares each result
 * with the code listed beside it. The errno values are passed in directly, so no file has to fail
 * on the host.
 */
#include "files/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace toz {
namespace {

// Each failure of an open, met at the file itself and at a directory on the
// way to it.
TEST(HostErrorsTest, OpenFailureGivesItsCode) {
  const struct {
    const char* name;
    int error;
    ErrorCode atFile;
    // Differs from atFile in the ENOENT row alone: a missing file gives kFileNotFound, a missing
    // directory on the way to it kPathNotFound.
    ErrorCode inDirectoryPart;
  } cases[] = {
      {"ENOENT", ENOENT, ErrorCode::kFileNotFound, ErrorCode::kPathNotFound},
      {"ENOTDIR", ENOTDIR, ErrorCode::kPathNotFound, ErrorCode::kPathNotFound},
      {"EACCES", EACCES, ErrorCode::kPathFileAccessError, ErrorCode::kPathFileAccessError},
      {"EPERM", EPERM, ErrorCode::kPathFileAccessError, ErrorCode::kPathFileAccessError},
      {"EISDIR", EISDIR, ErrorCode::kPathFileAccessError, ErrorCode::kPathFileAccessError},
      {"ENXIO", ENXIO, ErrorCode::kPathFileAccessError, ErrorCode::kPathFileAccessError},
      {"EMFILE", EMFILE, ErrorCode::kTooManyFiles, ErrorCode::kTooManyFiles},
      {"ENFILE", ENFILE, ErrorCode::kTooManyFiles, ErrorCode::kTooManyFiles},
      {"EIO", EIO, ErrorCode::kDeviceIoError, ErrorCode::kDeviceIoError},
      {"ETXTBSY", ETXTBSY, ErrorCode::kPermissionDenied, ErrorCode::kPermissionDenied},
      {"EAGAIN", EAGAIN, ErrorCode::kPermissionDenied, ErrorCode::kPermissionDenied},
      // Any other failure: the file is not found, wherever it happened.
      {"ELOOP", ELOOP, ErrorCode::kFileNotFound, ErrorCode::kFileNotFound},
      {"ENAMETOOLONG", ENAMETOOLONG, ErrorCode::kFileNotFound, ErrorCode::kFileNotFound},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message; EXPECT_EQ does not stop the loop, so the rows after a
    // mismatch are still checked.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenErrorCode(c.error, false), c.atFile);
    EXPECT_EQ(OpenErrorCode(c.error, true), c.inDirectoryPart);
  }
}

// A failed read or close.
TEST(HostErrorsTest, ReadFailureGivesItsCode) {
  const struct {
    const char* name;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so those two rows must expect the same
    // code.
    int error;
    // EAGAIN depends on the operation: kDeviceIoError here, kPermissionDenied for an open.
    ErrorCode code;
  } cases[] = {
      {"EIO", EIO, ErrorCode::kDeviceIoError},
      {"EAGAIN", EAGAIN, ErrorCode::kDeviceIoError},
      {"EWOULDBLOCK", EWOULDBLOCK, ErrorCode::kDeviceIoError},
      {"EBADF", EBADF, ErrorCode::kPathFileAccessError},
      {"EISDIR", EISDIR, ErrorCode::kPathFileAccessError},
      {"EINVAL", EINVAL, ErrorCode::kPathFileAccessError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadErrorCode(c.error), c.code);
  }
}

}  // namespace
}  // namespace toz
