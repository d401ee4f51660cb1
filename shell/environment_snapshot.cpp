#include "shell/environment_snapshot.h"

#include <utility>

#include "base/error_code.h"

namespace toz {

EnvironmentSnapshot::EnvironmentSnapshot(std::vector<std::string> entries)
    : entries_(std::move(entries)) {}

EnvironmentSnapshot EnvironmentSnapshot::FromBlock(const char* const* block) {
  std::vector<std::string> entries;
  for (; block != nullptr && *block != nullptr; ++block) {
    entries.emplace_back(*block);
  }
  return EnvironmentSnapshot(std::move(entries));
}

// The first entry whose name is `name` exactly, byte for byte, gives the
// value. Names are not trimmed: " PATH" is a bad name, not a lookup.
std::string EnvironmentSnapshot::GetEnv(std::string_view name) const {
  if (name.empty() || name.find_first_of(" =") != std::string_view::npos) {
    Raise(ErrorCode::kIllegalFunctionCall);
  }
  for (const std::string& entry : entries_) {
    // PATH does not match PATHS=...: the byte after the name must be "=".
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return "";
}

}  // namespace toz
