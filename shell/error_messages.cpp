/*
 * Turns an error code into its message by walking a constant table from the front. The table is
 * fixed at compile time and the result is a view into static storage, so a lookup takes no memory
 * and the view stays valid for the whole run.
 */
#include "shell/error_messages.h"

#include <array>
#include <utility>

namespace toz {

namespace {

// The text lies in the entry itself rather than being pointed at, so that
// the table needs no relocation at start-up.
struct CodeMessage {
  ErrorCode code;
  // The longest text, "String formula too complex", has 26 characters and needs one more byte for
  // its closing null. A longer literal does not compile until this size grows.
  char message[27];
};

// Every code the program's operations can raise, with its text.
constexpr std::array kMessages = {
    CodeMessage{ErrorCode::kIllegalFunctionCall, "Illegal function call"},
    CodeMessage{ErrorCode::kOverflow, "Overflow"},
    CodeMessage{ErrorCode::kOutOfMemory, "Out of memory"},
    CodeMessage{ErrorCode::kTypeMismatch, "Type mismatch"},
    CodeMessage{ErrorCode::kOutOfStringSpace, "Out of string space"},
    CodeMessage{ErrorCode::kStringFormulaTooComplex, "String formula too complex"},
    CodeMessage{ErrorCode::kDeviceTimeout, "Device timeout"},
    CodeMessage{ErrorCode::kDeviceFault, "Device fault"},
    CodeMessage{ErrorCode::kOutOfPaper, "Out of paper"},
    CodeMessage{ErrorCode::kBadFileNameOrNumber, "Bad file name or number"},
    CodeMessage{ErrorCode::kFileNotFound, "File not found"},
    CodeMessage{ErrorCode::kFileAlreadyOpen, "File already open"},
    CodeMessage{ErrorCode::kDeviceIoError, "Device I/O error"},
    CodeMessage{ErrorCode::kInputPastEndOfFile, "Input past end of file"},
    CodeMessage{ErrorCode::kBadFileName, "Bad file name"},
    CodeMessage{ErrorCode::kTooManyFiles, "Too many files"},
    CodeMessage{ErrorCode::kDeviceUnavailable, "Device unavailable"},
    CodeMessage{ErrorCode::kPermissionDenied, "Permission denied"},
    CodeMessage{ErrorCode::kDiskNotReady, "Disk not ready"},
    CodeMessage{ErrorCode::kDiskMediaError, "Disk-media error"},
    CodeMessage{ErrorCode::kPathFileAccessError, "Path/File access error"},
    CodeMessage{ErrorCode::kPathNotFound, "Path not found"},
    CodeMessage{ErrorCode::kUnprintableError, "Unprintable error"},
};

}  // namespace

std::string_view ErrorMessage(ErrorCode code) {
  for (const CodeMessage& entry : kMessages) {
    if (entry.code == code) {
      // The view is made from a pointer, so it ends at the first null: "Overflow" gives 8
      // characters, not the 27 of the array.
      return std::string_view(entry.message);
    }
  }
  // kNone has no entry and ends here too, with the same text as kUnprintableError.
  return "Unprintable error";
}

}  // namespace toz
