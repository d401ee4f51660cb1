// A check that breaks on purpose, for the test of how an internal fault ends
// the program. Only the test program includes it.
#pragma once

#include "base/check.h"

namespace toz::tests {

inline void BreakACheck(bool holds) {
  TOZ_CHECK(holds);
}
// The line of the check above, which the failure report names.
inline constexpr int kBrokenCheckLine = __LINE__ - 3;

}  // namespace toz::tests
