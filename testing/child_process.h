// What the harness does between fork and exec, and the environment it passes.
#pragma once

#include <string>
#include <vector>

namespace toz::testing {

// The test's own environment with `changes` applied in order: "NAME=VALUE"
// sets or overrides, "NAME" alone unsets.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& changes);

// Pointers into `strings`, ending with a null pointer, for execve.
std::vector<char*> ToArgv(std::vector<std::string>& strings);

// In the child: gives back the signal dispositions and mask a fresh process
// expects (the test may ignore SIGPIPE, and ignored signals survive exec),
// changes to `workingDirectory` when it is not empty and runs the program.
// Never returns; ends the child with status 127 when the program cannot run.
[[noreturn]] void ExecInChild(const std::string& workingDirectory,
                              char* const* argv,
                              char* const* envp);

}  // namespace toz::testing
