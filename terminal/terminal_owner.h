// The one owner of the terminal and of the process state the console
// changes: the keeper of their record. Every change goes into the record
// when it is made; the give-back runs the record's undos at every end and
// every stop, the take-again applies the changes again after a continue. A
// stop, a continue and a resize wait at the door (terminal_door.h) until the
// program passes it, through Attend; a signal that ends the process gives
// the terminal back from its handler, once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "posix/unique_fd.h"
#include "terminal/terminal_door.h"
#include "terminal/terminal_record.h"

namespace toz {

// What the display part of the terminal does at a give-back and after a
// continue or a resize; set once the screen exists.
struct DisplayHooks {
  // Sends the bytes that give the screen back (the cursor at the output
  // position, then the record's display undos) and flushes.
  std::function<void()> giveBack;
  // The terminal changed size, or was taken again after a stop or a
  // continue (`continued`): learn size and cursor position and go on.
  std::function<void(bool continued)> retake;
};

// The terminal belongs to another job and cannot become the program's: it
// is in the background where the system cannot stop it until "fg" (an
// orphaned process group, or SIGTTOU ignored or blocked by whoever started
// it). Not a failure of the program: it does not take the terminal, says so
// in one line on standard error and ends.
struct TerminalOfAnotherJob {
  static constexpr std::string_view kLine =
      "tozhelp: the terminal belongs to another job (in the background)\n";
  static constexpr int kStatus = 1;
};

class TerminalOwner : public DisplayLog {
 public:
  // How many signals the owner can ignore for the run: the two, and room to
  // spare.
  static constexpr std::size_t kMaxIgnored = 4;

  // Catches the signals that end the process, SIGTSTP, SIGCONT and
  // SIGWINCH. One owner per process: a second one while the first is alive
  // is a fault of the program.
  TerminalOwner();
  ~TerminalOwner();  // gives the terminal back
  TerminalOwner(const TerminalOwner&) = delete;
  TerminalOwner& operator=(const TerminalOwner&) = delete;

  // Ignores `signal` for the run (SIGPIPE, SIGXFSZ: a failed write is
  // ignored, it does not end the program). More than the owner holds is a
  // fault of the program.
  void IgnoreSignal(int signal);
  // Sets the modes of the terminal on `fd`, once this process has the
  // terminal's foreground: in the background the system stops it first.
  // Throws TerminalOfAnotherJob, with nothing changed on the terminal, where
  // the system cannot stop it.
  void SetModes(int fd, const termios& modes);
  // The terminal the display is on: a signal handler writes its give-back
  // there, through a description of its own that never waits, so that
  // nothing shared with other processes changes.
  void SetDisplayOutput(int fd);
  // The display's part of the give-back and the retake.
  void SetDisplay(DisplayHooks hooks) { display_ = std::move(hooks); }
  // Records a change of the display with its undo, with the signals whose
  // handlers read the record held off.
  void RecordDisplay(DisplayMode mode, std::string_view undo) override;
  std::string DisplayUndo() const override { return record_.DisplayUndo(); }

  // A question was asked to the terminal whose answer, ending with a cursor
  // position report, arrives on `fd` within `timeout`: an end by a signal
  // before Answered() takes the answer, waiting for it until then at most,
  // so that it is not left for the shell.
  void Asking(int fd, std::chrono::milliseconds timeout);
  void Answered();

  // True when a stop, continue or resize waits at the door.
  bool Pending() const { return door_.Pending(); }
  // Passes the door and does what it says: a stop gives the terminal back,
  // stops the process and takes the terminal again once it is continued; a
  // continue takes the modes again; a resize makes the display learn the
  // new size. Cheap when nothing waits.
  void Attend();
  // Readable while something waits at the door, so that a wait for a key
  // can include it.
  int WakeFd() const { return door_.WakeFd(); }

  // Gives the display back for good: the cursor at the output position, the
  // display's modes undone; the keyboard stays in the program's modes and
  // the signals caught until GiveBack.
  void GiveBackDisplay();
  // Gives everything back for good, the display first (unless already
  // given back) and the signal dispositions last. Safe to call twice.
  void GiveBack();

 private:
  void CatchSignals();
  void GiveBackModesAndSignals();
  void StopHere(int signal);
  void TakeAgain();
  void TakeModesAgain();
  void Retake(bool continued);
  [[noreturn]] void EndAsAnotherJobs();

  TerminalDoor door_;
  TerminalRecord record_;
  // The signals ignored for the run, ignored again after a stop.
  int ignored_[kMaxIgnored] = {};
  std::size_t ignoredCount_ = 0;
  UniqueFd displayOutput_;  // the emergency writer's own description
  DisplayHooks display_;
  bool givenBack_ = false;
  // The display was given back for good, the keyboard not yet: the door is
  // passed no more.
  bool displayGivenBack_ = false;
  bool attending_ = false;
};

}  // namespace toz
