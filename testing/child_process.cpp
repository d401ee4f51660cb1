/*
 * Builds the environment and the null-terminated pointer arrays for a test's program, and replaces
 * a forked child with that program.
 */
#include "testing/child_process.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace toz::testing {
namespace {

std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

void Unset(std::vector<std::string>& environment, const std::string& name) {
  std::erase_if(environment, [&](const std::string& entry) { return NameOf(entry) == name; });
}

}  // namespace

std::vector<std::string> MergeEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  // Each change first drops the old entries of its name, so the last one wins: "A=1" then "A"
  // leaves no A, while "A=" leaves it empty.
  for (const std::string& change : changes) {
    Unset(environment, NameOf(change));
    if (change.find('=') != std::string::npos) {
      environment.push_back(change);
    }
  }
  return environment;
}

// The pointers borrow the strings' own buffers, so `strings` must outlive the result and stay
// unchanged meanwhile.
std::vector<char*> ToArgv(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

void ExecInChild(const std::string& workingDirectory, char* const* argv, char* const* envp) {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) {
      ::signal(signal, SIG_DFL);
    }
  }
  // Unblocking follows the reset, so a signal held back until now meets its default action, not a
  // handler of the test.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
    _exit(127);
  }
  if (argv[0] != nullptr) {
    // No PATH search happens here, and a relative argv[0] is resolved after the chdir above.
    // execve returns only on failure.
    execve(argv[0], argv, envp);
  }
  static const char kMessage[] = "harness: cannot run the program\n";
  ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  _exit(127);
}

}  // namespace toz::testing
