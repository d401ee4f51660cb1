// How every whole-program suite starts the built program, redirected or in a
// pseudo-terminal: always from the same path and with the same clean
// environment (the hostile suite's Child, for standard streams of a test's
// choosing, takes them from here too).
#pragma once

#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"

namespace toz::tests {

// The path of the built program, build/tozhelp.
std::string TozhelpPath();

// The program built with a check that breaks on purpose after the first row
// (tests/broken_check_main.cpp); for the test of an internal fault only.
std::string BrokenCheckProgramPath();

// The environment of every run: no search path and no page length unless
// `changes` set them ("NAME=VALUE" sets, "NAME" alone unsets).
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& changes = {});

// A redirected run of the program in `workingDirectory` (empty: the test's
// own) with `input` as its standard input and the clean environment changed
// by `environment`.
testing::RedirectedOptions Redirected(const std::string& workingDirectory,
                                      const std::string& input,
                                      const std::vector<std::string>& environment = {});

// The program in an 80 x 25 pseudo-terminal in `workingDirectory` (empty:
// the test's own), with the clean environment changed by `environment`.
testing::PtyOptions InTerminal(const std::string& workingDirectory,
                               const std::vector<std::string>& environment = {});

}  // namespace toz::tests
