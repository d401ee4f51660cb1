// Checks of the program's own invariants. A broken check is a fault of the
// program, not a failure of an operation: it carries no error code and the
// error trap does not take it. It ends the program with the failure report,
// which names the file and line of the check, after the console is given back.
#pragma once

#include "base/error_code.h"

namespace toz {

// What a broken check throws; only the end of the program catches it.
class InternalFault {
 public:
  explicit InternalFault(SourceLocation where) noexcept : where_(where) {}
  // The place of the check that broke.
  const SourceLocation& where() const noexcept { return where_; }

 private:
  SourceLocation where_;
};

[[noreturn]] inline void FailCheck(SourceLocation where) {
  throw InternalFault(where);
}

}  // namespace toz

// Ends the program as an internal fault when `condition` does not hold.
#define TOZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::toz::FailCheck(::toz::SourceLocation::current()))
