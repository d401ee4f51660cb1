/*
 * Builds the options with which the suites start the program, redirected or in a terminal. Both
 * kinds take the same path and the same base environment, so runs of one kind differ only by what
 * their tests pass in.
 */
#include "tests/launcher.h"

namespace toz::tests {

std::string TozhelpPath() {
  return TOZHELP_PATH;
}

std::string BrokenCheckProgramPath() {
  return BROKEN_CHECK_PROGRAM_PATH;
}

std::vector<std::string> CleanEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> environment = {"PATH", "TOZCONFIG", "TOZPAGELENGTH"};
  // The bare names come first, so that a change such as "PATH=/x" follows the entry that unsets
  // PATH and is not undone by it.
  environment.insert(environment.end(), changes.begin(), changes.end());
  return environment;
}

testing::RedirectedOptions Redirected(const std::string& workingDirectory,
                                      const std::string& input,
                                      const std::vector<std::string>& environment) {
  testing::RedirectedOptions options;
  options.argv = {TozhelpPath()};
  options.input = input;
  options.environment = CleanEnvironment(environment);
  options.workingDirectory = workingDirectory;
  return options;
}

testing::PtyOptions InTerminal(const std::string& workingDirectory,
                               const std::vector<std::string>& environment) {
  testing::PtyOptions options;
  options.argv = {TozhelpPath()};
  options.environment = CleanEnvironment(environment);
  options.workingDirectory = workingDirectory;
  return options;
}

}  // namespace toz::tests
