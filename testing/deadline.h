// Waiting until a point in time with poll(2), which counts in milliseconds.
#pragma once

#include <chrono>

namespace toz {

// The whole milliseconds from now until `end`, 0 once it has passed: the
// time-out to hand to poll(2) for a wait that must end at `end`.
inline int RemainingMs(std::chrono::steady_clock::time_point end) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace toz
