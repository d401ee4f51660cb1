// The environment lookup that the help topics consult.
#pragma once

#include <string>
#include <string_view>

namespace toz {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of the variable `name`, or "" when it is not set; code 5 for a
  // name that is empty or holds a blank or an equals sign.
  virtual std::string GetEnv(std::string_view name) const = 0;
};

}  // namespace toz
