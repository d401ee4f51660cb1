// The program's error codes and the one way a failure is raised. A leaf header:
// every layer may include it, and it includes nothing of the project's own.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>

namespace toz {

// The codes that the program's operations can raise. A failure always carries
// one of them; 0 means that no failure is being handled.
enum class ErrorCode : std::int16_t {
  kNone = 0,
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kStringFormulaTooComplex = 16,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kUnprintableError = 255,
};

// A raised failure. It travels up as an exception to the one place that
// catches it, the error trap of the shell; no other code catches it.
class Failure : public std::exception {
 public:
  Failure(ErrorCode code, std::source_location where) noexcept : code_(code), where_(where) {}

  ErrorCode code() const noexcept { return code_; }
  // Where the failure was raised; the failure report prints it.
  const std::source_location& where() const noexcept { return where_; }
  const char* what() const noexcept override { return "toz failure"; }

 private:
  ErrorCode code_;
  std::source_location where_;
};

// Raises a failure with `code`. Never returns.
[[noreturn]] inline void Raise(ErrorCode code,
                               std::source_location where = std::source_location::current()) {
  throw Failure(code, where);
}

}  // namespace toz
