// Giving the terminal back: an undo list for the orderly ends, and signal
// handlers that do the same with async-signal-safe steps only.
#pragma once

#include <termios.h>

#include <functional>
#include <string_view>
#include <vector>

namespace toz {

// Steps that undo what the take-over changed, run in reverse order of their
// pushing, each at most once: running the list twice is harmless.
class UndoList {
 public:
  void Push(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void RunAll();

 private:
  std::vector<std::function<void()>> steps_;
};

// What a signal handler puts back before the signal ends the process.
struct SignalRestore {
  int outputFd = -1;            // where `resetBytes` go; -1 for none
  std::string_view resetBytes;  // copied; at most 1 KiB
  int modesFd = -1;             // the terminal whose modes go back; -1 for none
  termios modes{};
};

// Installs handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV and
// SIGABRT that write the reset bytes, put the modes back and then end the
// process the way the signal would have ended it. Undone by
// RemoveSignalRestore.
void InstallSignalRestore(const SignalRestore& restore);
void RemoveSignalRestore();

// True when the installed handlers put back the modes of the terminal on
// `fd`: whatever else changes that terminal's modes is undone by them too.
bool SignalRestoresModesOf(int fd);

}  // namespace toz
