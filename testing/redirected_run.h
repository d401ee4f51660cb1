// Running a program with standard input and output redirected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toz::testing {

struct RedirectedOptions {
  std::vector<std::string> argv;         // argv[0] is the program's path
  std::string input;                     // the whole of standard input, from a pipe
  std::vector<std::string> environment;  // "NAME=VALUE" set or overriding; "NAME" unsets
  std::string workingDirectory;          // empty: the test's own
};

struct RedirectedResult {
  std::string output;   // every byte written to standard output
  int exitStatus = -1;  // -1 when a signal ended the program
  int termSignal = 0;
};

// Runs the program to its end (killed after 20 s) and collects its output.
// Standard error stays the test's own. Input and output are exchanged at the
// same time, so neither size can block. The output ends with the program: a
// process it left behind is not waited for. From the first call on, the test
// process ignores SIGPIPE (the program gets the default back).
// A program that cannot be started ends with status 127.
RedirectedResult RunRedirected(const RedirectedOptions& options);

}  // namespace toz::testing
