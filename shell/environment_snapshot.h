// The environment as it was when the program started.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "topics/environment.h"

namespace toz {

// A copy of the environment's "NAME=VALUE" entries, taken once: every lookup
// sees the environment of the program's start.
class EnvironmentSnapshot : public Environment {
 public:
  explicit EnvironmentSnapshot(std::vector<std::string> entries);
  // Copies a NULL-ended block such as `environ`; a null block is empty.
  static EnvironmentSnapshot FromBlock(const char* const* block);

  std::string GetEnv(std::string_view name) const override;

 private:
  std::vector<std::string> entries_;
};

}  // namespace toz
