// The one owner of the terminal and of the process state the console
// changes: every change is recorded when it is made, and the same record
// gives it all back at every end, on a signal that ends the process and on a
// stop, and applies it again on continue.
#pragma once

#include <signal.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/unique_fd.h"

namespace toz {

// What the display part of the terminal does at a stop, an end and a
// continue; set once the screen exists.
struct DisplayHooks {
  // Sends the bytes that give the screen back, with the cursor at the
  // output position, and flushes. Also at a stop.
  std::function<void()> giveBack;
  // The terminal was given back and taken again, or changed size: learn
  // size and cursor position and go on with them.
  std::function<void()> retake;
};

class TerminalOwner {
 public:
  // Catches the signals that end the process, stop it, continue it or
  // resize its terminal. Only one owner may exist at a time.
  TerminalOwner();
  ~TerminalOwner();  // gives the terminal back
  TerminalOwner(const TerminalOwner&) = delete;
  TerminalOwner& operator=(const TerminalOwner&) = delete;

  // Ignores `signal` for the run (SIGPIPE, SIGXFSZ: a failed write is
  // ignored, it does not end the program).
  void IgnoreSignal(int signal);
  // Sets the modes of the terminal on `fd`; the modes it had go back at
  // every end and stop, `modes` again on continue.
  void SetModes(int fd, const termios& modes);
  // The display's part, and the bytes a signal handler sends to `fd` to
  // give the display back wherever its cursor is (at most 1 KiB each).
  // Called again whenever those bytes change.
  void SetDisplay(DisplayHooks hooks);
  // `anySize` serves after a resize that the display has not learnt yet.
  void SetSignalGiveBack(int fd, std::string_view bytes, std::string_view anySize);

  // True when a stop, continue or resize waits to be handled.
  bool Pending() const;
  // Handles what is pending: a stop gives the terminal back and stops the
  // process; a continue takes the terminal again; a resize makes the
  // display learn the new size. Cheap when nothing is pending: meant for
  // before every operation.
  void Attend();
  // Readable while something is pending, so that a wait for a key can
  // include it.
  int WakeFd() const { return wakeRead_.Get(); }

  // Gives everything back, the display first and the signal handlers last,
  // with the signals held off from the modes on. Safe to call twice.
  void GiveBack();

 private:
  void Stop(int signal);
  void GiveBackDisplay();
  void ApplyModes();

  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
  DisplayHooks display_;
  bool givenBack_ = false;
  bool attending_ = false;
};

}  // namespace toz
