// The program's error codes and the one way a failure is raised. A leaf header:
// every layer may include it, and it includes nothing of the project's own.
#pragma once

#include <cstdint>
#include <exception>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace toz {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// The place of a call, for a standard library whose compiler lacks
// std::source_location (clang before 15 with libstdc++): the file and the
// line of the call site, which is all a failure report needs.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};
#endif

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

// A raised failure. It travels up as an exception to the shell, which alone
// catches it: the error trap takes it, and the end of the program reports the
// ones the trap cannot take.
class Failure : public std::exception {
 public:
  Failure(ErrorCode code, SourceLocation where) noexcept : code_(code), where_(where) {}

  ErrorCode code() const noexcept { return code_; }
  // Where the failure was raised; the failure report prints it.
  const SourceLocation& where() const noexcept { return where_; }
  const char* what() const noexcept override { return "toz failure"; }

 private:
  ErrorCode code_;
  SourceLocation where_;
};

// Raises a failure with `code`. Never returns.
[[noreturn]] inline void Raise(ErrorCode code, SourceLocation where = SourceLocation::current()) {
  throw Failure(code, where);
}

}  // namespace toz
