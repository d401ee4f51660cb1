// The error code that an operation raises, for the tests of failures.
#pragma once

#include <utility>

#include "base/error_code.h"

namespace toz::testing {

// The code of the failure that `operation` raises, or kNone when it returns.
template <typename Operation>
ErrorCode CodeOf(Operation&& operation) {
  try {
    std::forward<Operation>(operation)();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return ErrorCode::kNone;
}

}  // namespace toz::testing
