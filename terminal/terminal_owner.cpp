#include "terminal/terminal_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <utility>

#include "base/check.h"
#include "posix/write_all.h"
#include "terminal/cursor_report.h"
#include "terminal/signals_held_off.h"

namespace toz {
namespace {

// The signals whose default action ends the process, besides the real-time
// ones: the terminal is given back first, whoever sent them. SIGPROF and
// SIGVTALRM are left to the profilers that use them.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,    SIGFPE, SIGILL,
    SIGTRAP, SIGSYS, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGSTKFLT, SIGPWR, SIGIO,
};

// What the handler of an ending signal reads. A signal handler cannot be
// handed an object, so the record alive is reached through here; it is
// written only with the handled signals held off. `alive` tells that an
// owner exists, one per process.
struct HandlerState {
  bool alive = false;
  const TerminalRecord* record = nullptr;
  int terminalFd = -1;  // the terminal whose foreground tells whose it is
  int outputFd = -1;    // where the display's undos go from a handler
  // The terminal is ours: in the program's modes, not given back, not
  // stopped.
  volatile sig_atomic_t ours = 0;
  // A question to the terminal whose answer, ending with a cursor position
  // report, is due on `questionFd` by `questionDeadline`; -1: none.
  volatile sig_atomic_t questionFd = -1;
  timespec questionDeadline{};
};
HandlerState state;

template <typename Visit>
void ForEachEndingSignal(Visit visit) {
  for (int signal : kEndingSignals) {
    visit(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    visit(signal);
  }
}

// Every signal with a handler, to hold off while the record changes.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// False when another process group has the terminal's foreground: it is
// not this program's to change (a job in the background).
bool InForeground(int fd) {
  const pid_t group = fd >= 0 ? tcgetpgrp(fd) : -1;
  return group <= 0 || group == getpgrp();
}

// Whether the system stops this process when it touches the terminal from
// the background: SIGTTOU at its default action and not blocked (the system
// takes a blocked one as ignored and lets the touch through).
bool StoppedInTheBackground() {
  struct sigaction ttou {};
  sigaction(SIGTTOU, nullptr, &ttou);
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return ttou.sa_handler == SIG_DFL && sigismember(&blocked, SIGTTOU) == 0;
}

// Returns once this process has the foreground of the terminal on `fd`. In
// the background the system stops the process at a change of the
// terminal's modes (SIGTTOU) and makes the change again once it is
// continued, so the one change waits, with no CPU, until "fg"; a change to
// the modes it already has changes nothing else. False where the system
// cannot stop it: SIGTTOU ignored or blocked, or an orphaned process group,
// where the change fails (EIO). The terminal is then another job's for good.
bool AwaitForeground(int fd) {
  if (InForeground(fd)) {
    return true;
  }
  termios now{};
  if (!StoppedInTheBackground() || tcgetattr(fd, &now) != 0) {
    return false;
  }
  while (tcsetattr(fd, TCSANOW, &now) != 0 && errno == EINTR) {
  }
  return InForeground(fd);
}

// Writes the display's undos to the terminal on `fd` from a handler, however
// its output stands, never waiting. Where the terminal's queue has no room,
// the output it has not taken yet is dropped (the program ends: its undos
// matter, not the rest of a page), and the undos wait in the queue until
// the terminal reads again. Where its output is stopped (Ctrl-S, with the
// keyboard redirected, or tcflow) a pseudo-terminal queues no byte at all:
// its output is started again, for the undos to get out.
void WriteDisplayUndoNow(const TerminalRecord& record, int fd) {
  if (record.WriteDisplayUndo(fd)) {
    return;
  }
  // CAN first: it ends a control sequence the dropped output cut short, so
  // the undos are read as sequences of their own. The undos are written
  // whole again: the drop may have taken some of them.
  const char cancel = '\x18';
  tcflush(fd, TCOFLUSH);
  if (write(fd, &cancel, 1) == 1 && record.WriteDisplayUndo(fd)) {
    return;
  }
  // TCOON starts only an output stopped by tcflow; one stopped by Ctrl-S
  // starts when flow control is turned off, and stays started when it is
  // turned on again.
  tcflow(fd, TCOON);
  termios modes{};
  if (tcgetattr(fd, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
    termios withoutFlowControl = modes;
    withoutFlowControl.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(fd, TCSANOW, &withoutFlowControl);
    tcsetattr(fd, TCSANOW, &modes);
  }
  tcflush(fd, TCOFLUSH);
  if (write(fd, &cancel, 1) == 1) {
    record.WriteDisplayUndo(fd);
  }
}

// Gives the terminal back, once, when it is the program's, then lets the
// signal end the process as it would have without this handler (core dump,
// exit status by signal). Stopped or in the background the terminal is
// someone else's: nothing is written and no mode changes.
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (state.ours != 0 && state.record != nullptr && InForeground(state.terminalFd)) {
    state.ours = 0;
    // The answer to a question outstanding is the program's: taken in the
    // program's modes, before the shell's would echo it and read it.
    if (state.questionFd >= 0) {
      DiscardUntilCursorReport(state.questionFd, state.questionDeadline);
    }
    if (state.outputFd >= 0) {
      WriteDisplayUndoNow(*state.record, state.outputFd);
    }
    state.record->UndoModes();
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  errno = savedErrno;
}

// A description of its own for the terminal that `fd` is on, which never
// waits: a signal handler writes what fits through it, and the descriptor
// others share stays as it is. -1 when the terminal cannot be opened again.
int OpenOwnDescription(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int opened = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) {
    return -1;
  }
  struct stat mine {};
  struct stat theirs {};
  // Above the standard descriptors, which may be closed when the program
  // starts: this one must never stand in for one of them.
  const int own = fcntl(opened, F_DUPFD_CLOEXEC, 3);
  close(opened);
  if (own >= 0 && fstat(own, &mine) == 0 && fstat(fd, &theirs) == 0 && S_ISCHR(mine.st_mode) &&
      mine.st_rdev == theirs.st_rdev) {
    return own;
  }
  if (own >= 0) {
    close(own);
  }
  return -1;
}

}  // namespace

// The door is made only once no other owner is alive: its notes are the
// one owner's.
TerminalOwner::TerminalOwner() : door_((TOZ_CHECK(!state.alive), TerminalDoor())) {
  SignalsHeldOff heldOff(HandledSignals());
  state.alive = true;
  state.terminalFd = -1;
  state.outputFd = -1;
  state.ours = 0;
  state.questionFd = -1;
  state.record = &record_;
  CatchSignals();
}

TerminalOwner::~TerminalOwner() {
  GiveBack();
  SignalsHeldOff heldOff(HandledSignals());
  state.alive = false;
}

// Installs the handlers, each change recorded. A signal ignored by whoever
// started the program (nohup) stays ignored. SIGTTIN and SIGTTOU keep
// their default action: the system stops a job in the background where it
// stands.
void TerminalOwner::CatchSignals() {
  const auto catchSignal = [this](int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(signal, &action, &previous);
    record_.PushSignal(signal, previous);
    if (previous.sa_handler == SIG_IGN) {
      sigaction(signal, &previous, nullptr);
    }
  };
  ForEachEndingSignal([&](int signal) { catchSignal(signal, OnEndingSignal, 0); });
  catchSignal(SIGTSTP, TerminalDoor::OnStop, SA_RESTART);
  catchSignal(SIGCONT, TerminalDoor::OnContinueOrResize, SA_RESTART);
  catchSignal(SIGWINCH, TerminalDoor::OnContinueOrResize, SA_RESTART);
  for (std::size_t i = 0; i < ignoredCount_; ++i) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    sigaction(ignored_[i], &ignore, &previous);
    record_.PushSignal(ignored_[i], previous);
  }
}

void TerminalOwner::IgnoreSignal(int signal) {
  SignalsHeldOff heldOff(HandledSignals());
  TOZ_CHECK(ignoredCount_ < std::size(ignored_));
  ignored_[ignoredCount_++] = signal;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  sigaction(signal, &ignore, &previous);
  record_.PushSignal(signal, previous);
}

void TerminalOwner::SetModes(int fd, const termios& modes) {
  if (!AwaitForeground(fd)) {
    throw TerminalOfAnotherJob();
  }
  termios original{};
  if (tcgetattr(fd, &original) != 0) {
    return;
  }
  SignalsHeldOff heldOff(HandledSignals());
  record_.PushModes(fd, original, modes);
  tcsetattr(fd, TCSANOW, &modes);
  state.terminalFd = record_.ModesFd();
  state.ours = 1;
}

void TerminalOwner::SetDisplayOutput(int fd) {
  displayOutput_.Reset(OpenOwnDescription(fd));
  SignalsHeldOff heldOff(HandledSignals());
  // Where the terminal cannot be opened again the shared descriptor serves,
  // with a write that may wait.
  state.outputFd = displayOutput_.Get() >= 0 ? displayOutput_.Get() : fd;
  if (state.terminalFd < 0) {
    state.terminalFd = fd;
  }
  state.ours = 1;
}

// Most changes are made again and again with the same undo (every prompt
// shows the cursor): those need no hold.
void TerminalOwner::RecordDisplay(DisplayMode mode, std::string_view undo) {
  if (record_.DisplayRecorded(mode, undo)) {
    return;
  }
  SignalsHeldOff heldOff(HandledSignals());
  record_.PushDisplay(mode, undo);
}

void TerminalOwner::Asking(int fd, std::chrono::milliseconds timeout) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto nanoseconds = std::chrono::nanoseconds(timeout).count() + deadline.tv_nsec;
  deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  SignalsHeldOff heldOff(HandledSignals());
  state.questionDeadline = deadline;
  state.questionFd = fd;
}

void TerminalOwner::Answered() {
  SignalsHeldOff heldOff(HandledSignals());
  state.questionFd = -1;
}

void TerminalOwner::Attend() {
  if (!door_.Pending() || attending_ || displayGivenBack_) {
    return;
  }
  attending_ = true;
  const DoorNotes notes = door_.TakeNotes();
  switch (DecideAtDoor(notes)) {
    case DoorAct::kStop:
      StopHere(notes.stopSignal);
      Retake(true);
      break;
    case DoorAct::kContinue:
      // Stopped by the system, or by a signal that cannot be caught: the
      // modes may have been changed meanwhile.
      TakeModesAgain();
      Retake(true);
      break;
    case DoorAct::kResize:
      Retake(false);
      break;
    case DoorAct::kNothing:
      break;
  }
  attending_ = false;
}

void TerminalOwner::Retake(bool continued) {
  if (display_.retake) {
    display_.retake(continued);
  }
}

// Gives the terminal back as an end does, then stops the way `signal` stops
// a process without a handler; returns once the process is continued (at
// once, where the system does not stop it), with the terminal taken again.
// The stop signals are held off from the give-back to the stop itself: one
// that comes meanwhile is spent by the same stop, as the system spends every
// stop pending at a continue, instead of stopping the process once more
// after the continue.
void TerminalOwner::StopHere(int signal) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigaddset(&stops, signal);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &stops, &previous);
  GiveBackDisplay();
  GiveBackModesAndSignals();
  displayGivenBack_ = false;  // taken again with the rest after the continue
  door_.ForgetStop();
  raise(signal);
  sigprocmask(SIG_SETMASK, &previous, nullptr);  // stops here until continued
  TakeAgain();
}

// The display's bytes go out with the signals let in: a terminal whose
// output is suspended may keep the write waiting, and a signal must still be
// able to end the program meanwhile (its handler gives the terminal back).
void TerminalOwner::GiveBackDisplay() {
  if (std::exchange(displayGivenBack_, true)) {
    return;
  }
  if (state.ours != 0 && InForeground(state.terminalFd) && display_.giveBack) {
    display_.giveBack();
  }
  SignalsHeldOff heldOff(HandledSignals());
  record_.ForgetDisplay();
}

// The modes and the dispositions go back with the signals held off, so that
// none lands between two steps; a signal that came meanwhile then meets the
// dispositions the program found, and the terminal already given back.
void TerminalOwner::GiveBackModesAndSignals() {
  SignalsHeldOff heldOff(HandledSignals());
  if (state.ours != 0 && InForeground(state.terminalFd)) {
    record_.UndoModes();
  }
  state.ours = 0;
  record_.UndoSignals();
}

// After a stop: the foreground first (in the background the system stops
// the process until it has it), then the handlers, the ignored signals and
// the modes again.
void TerminalOwner::TakeAgain() {
  if (!AwaitForeground(state.terminalFd)) {
    EndAsAnotherJobs();
  }
  SignalsHeldOff heldOff(HandledSignals());
  CatchSignals();
  record_.ApplyModes();
  state.ours = 1;
  door_.ForgetContinue();
}

// After a continue with no stop of the program's: the modes again, once it
// has the foreground.
void TerminalOwner::TakeModesAgain() {
  if (!AwaitForeground(state.terminalFd)) {
    EndAsAnotherJobs();
  }
  SignalsHeldOff heldOff(HandledSignals());
  record_.ApplyModes();
}

// Continued where the terminal can never be the program's again (its
// process group orphaned meanwhile): the end is the one at a start there,
// from here, since the program's steps cannot go on. The terminal was given
// back at the stop, and what was written is out by then.
void TerminalOwner::EndAsAnotherJobs() {
  GiveBack();
  WriteAll(STDERR_FILENO, TerminalOfAnotherJob::kLine);
  _exit(TerminalOfAnotherJob::kStatus);
}

void TerminalOwner::GiveBack() {
  if (givenBack_) {
    return;
  }
  givenBack_ = true;
  GiveBackDisplay();
  GiveBackModesAndSignals();
  SignalsHeldOff heldOff(HandledSignals());
  state.record = nullptr;
  state.outputFd = -1;
  // A stop that came after the program last passed the door is not lost: it
  // meets the default action once the signals are let in, the terminal given
  // back.
  if (const int signal = door_.Close(); signal != 0) {
    raise(signal);
  }
}

}  // namespace toz
