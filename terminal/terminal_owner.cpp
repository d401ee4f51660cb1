#include "terminal/terminal_owner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace toz {
namespace {

constexpr std::size_t kMaxModes = 4;
constexpr std::size_t kMaxGiveBackBytes = 1024;

// The signals whose default action ends the process, besides the real-time
// ones: the terminal is given back first, whoever sent them.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,    SIGILL, SIGTRAP,
    SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGSTKFLT, SIGPWR, SIGIO,
};
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

struct ModesChange {
  int fd = -1;
  termios original{};
  termios changed{};
};

// What the handlers read. A signal handler cannot be handed an object, so
// this one record lives for the whole process; it is written only with the
// handled signals held off, and is plain data, so a handler needs no lock
// and no allocation.
struct HandlerData {
  ModesChange modes[kMaxModes];
  std::size_t modeCount = 0;
  int outputFd = -1;
  char giveBack[kMaxGiveBackBytes];
  std::size_t giveBackSize = 0;
  char giveBackAnySize[kMaxGiveBackBytes];
  std::size_t giveBackAnySizeSize = 0;
  int wakeFd = -1;
  struct sigaction previous[NSIG];
  bool caught[NSIG];
  bool ignored[NSIG];
  volatile sig_atomic_t givenBack = 0;
  volatile sig_atomic_t pending = 0;
  volatile sig_atomic_t stopSignal = 0;
  volatile sig_atomic_t continued = 0;
  // Resizes counted by the handler, and the count the display has learnt.
  volatile sig_atomic_t resizes = 0;
  volatile sig_atomic_t resizesLearnt = 0;
};
HandlerData data;

template <typename Visit>
void ForEachEndingSignal(Visit visit) {
  for (int signal : kEndingSignals) {
    visit(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    visit(signal);
  }
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
  return set;
}

// Every signal with a handler here, to hold off while the terminal changes
// hands.
sigset_t HandledSignals() {
  sigset_t set = EndingSignals();
  for (int signal : kStopSignals) {
    sigaddset(&set, signal);
  }
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Holds the handled signals off for its lifetime.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t held = HandledSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Reads a flag that a handler sets and clears it, with the signals held
// off: one that came between the read and the clear would be lost.
sig_atomic_t TakeFlag(volatile sig_atomic_t& flag) {
  SignalsHeld held;
  return std::exchange(flag, 0);
}

void Wake() {
  data.pending = 1;
  if (data.wakeFd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(data.wakeFd, &byte, 1);
  }
}

// Writes what fits without waiting: a terminal whose output is suspended
// must not keep the process from ending.
void WriteWithoutWaiting(int fd, const char* bytes, std::size_t size) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) {
    fcntl(fd, F_SETFL, flags);
  }
}

// The terminal the modes were set on, else the one the display is on; -1
// when there is none.
int TerminalFd() {
  return data.modeCount > 0 ? data.modes[0].fd : data.outputFd;
}

// True when another process group has the terminal's foreground: the
// terminal is not this program's to change (started with "&", or continued
// by the shell's "bg").
bool InBackground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group > 0 && group != getpgrp();
}

// Sets `modes` as the foreground of the terminal. In the background the
// system stops the process first, as it stops any background job that
// changes its terminal's modes (SIGTTOU at its default action, let in for
// the call), until a continue in the foreground; with the stop held off, it
// would change the modes under whoever has the terminal. A signal that ends
// the process is let in meanwhile too, so that the shell's "kill" still
// ends the stopped job.
void SetModesInForeground(int fd, const termios& modes) {
  struct sigaction mine {};
  sigaction(SIGTTOU, nullptr, &mine);
  if (mine.sa_handler == SIG_IGN || !InBackground(fd)) {
    tcsetattr(fd, TCSANOW, &modes);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTTOU, &fallback, nullptr);
  sigset_t letIn = EndingSignals();
  sigaddset(&letIn, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &letIn, nullptr);
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
  sigprocmask(SIG_BLOCK, &letIn, nullptr);
  sigaction(SIGTTOU, &mine, nullptr);
}

// Stops the way `signal` stops a process without a handler for it; returns
// once the process is continued (or at once, when the system does not stop
// it). Called with the handled signals held off.
void StopByDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  struct sigaction mine {};
  sigaction(signal, &fallback, &mine);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the process stops here
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &mine, nullptr);
}

void RestoreAllModes() {
  for (std::size_t i = data.modeCount; i > 0; --i) {
    tcsetattr(data.modes[i - 1].fd, TCSANOW, &data.modes[i - 1].original);
  }
}

// Gives the terminal back, then lets the signal end the process as it would
// have without this handler (core dump, exit status by signal).
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (data.givenBack == 0) {
    data.givenBack = 1;
    // After a resize that the program has not learnt yet, the size in the
    // bytes is out of date.
    if (data.outputFd >= 0 && data.resizes != data.resizesLearnt) {
      WriteWithoutWaiting(data.outputFd, data.giveBackAnySize, data.giveBackAnySizeSize);
    } else if (data.outputFd >= 0) {
      WriteWithoutWaiting(data.outputFd, data.giveBack, data.giveBackSize);
    }
    RestoreAllModes();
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

// A stop, continue or resize is handled by the program itself, between two
// operations, where the screen's state is whole.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  data.stopSignal = signal;
  Wake();
  errno = savedErrno;
}

void OnContinueOrResize(int signal) {
  const int savedErrno = errno;
  if (signal == SIGCONT) {
    data.continued = 1;
  } else {
    data.resizes = data.resizes + 1;
  }
  Wake();
  errno = savedErrno;
}

// Installs `handler` for `signal`, keeping the disposition it had for the
// give-back. With `keepIgnored`, a signal ignored by whoever started the
// program (nohup) stays ignored.
void Catch(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, &data.previous[signal]);
  data.caught[signal] = true;
  if (keepIgnored && data.previous[signal].sa_handler == SIG_IGN) {
    sigaction(signal, &data.previous[signal], nullptr);
  }
}

void Uncatch(int signal) {
  if (data.caught[signal] || data.ignored[signal]) {
    sigaction(signal, &data.previous[signal], nullptr);
    data.caught[signal] = false;
    data.ignored[signal] = false;
  }
}

}  // namespace

TerminalOwner::TerminalOwner() {
  // Above the standard descriptors, which may be closed when the program
  // starts: the wake-up pipe must never stand in for one of them.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_.Reset(fcntl(fds[0], F_DUPFD_CLOEXEC, 3));
    wakeWrite_.Reset(fcntl(fds[1], F_DUPFD_CLOEXEC, 3));
    close(fds[0]);
    close(fds[1]);
  }
  SignalsHeld held;
  data.modeCount = 0;
  data.outputFd = -1;
  data.giveBackSize = 0;
  data.giveBackAnySizeSize = 0;
  data.wakeFd = wakeWrite_.Get();
  data.givenBack = 0;
  data.pending = 0;
  data.stopSignal = 0;
  data.continued = 0;
  data.resizes = 0;
  data.resizesLearnt = 0;
  ForEachEndingSignal([](int signal) { Catch(signal, OnEndingSignal, 0, true); });
  // No SA_RESTART for a stop: a write that the terminal keeps refusing to a
  // background process must come back, so that the stop can be handled.
  for (int signal : kStopSignals) {
    Catch(signal, OnStopSignal, 0, true);
  }
  Catch(SIGCONT, OnContinueOrResize, SA_RESTART, false);
  Catch(SIGWINCH, OnContinueOrResize, SA_RESTART, false);
}

TerminalOwner::~TerminalOwner() {
  GiveBack();
}

void TerminalOwner::IgnoreSignal(int signal) {
  SignalsHeld held;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  sigaction(signal, &ignore, &previous);
  if (!data.ignored[signal] && !data.caught[signal]) {
    data.previous[signal] = previous;
  }
  data.ignored[signal] = true;
}

void TerminalOwner::SetModes(int fd, const termios& modes) {
  termios original{};
  if (tcgetattr(fd, &original) != 0) {
    return;
  }
  SignalsHeld held;
  if (data.modeCount == kMaxModes) {
    return;
  }
  data.modes[data.modeCount++] = {fd, original, modes};
  SetModesInForeground(fd, modes);
}

void TerminalOwner::SetDisplay(DisplayHooks hooks) {
  display_ = std::move(hooks);
}

void TerminalOwner::SetSignalGiveBack(int fd, std::string_view bytes, std::string_view anySize) {
  SignalsHeld held;
  data.outputFd = fd;
  data.giveBackSize = std::min(bytes.size(), kMaxGiveBackBytes);
  std::memcpy(data.giveBack, bytes.data(), data.giveBackSize);
  data.giveBackAnySizeSize = std::min(anySize.size(), kMaxGiveBackBytes);
  std::memcpy(data.giveBackAnySize, anySize.data(), data.giveBackAnySizeSize);
}

bool TerminalOwner::Pending() const {
  return data.pending != 0;
}

void TerminalOwner::Attend() {
  if (data.pending == 0) {
    return;
  }
  // Not again from inside itself: a write of the give-back or of the retake
  // that a signal cuts short comes back here. In the background, with the
  // terminal's "tostop", that write draws a stop each time it is tried: the
  // process stops there, as it would without a handler, and the write goes
  // on after the continue.
  if (givenBack_ || attending_) {
    if (data.stopSignal != 0 && InBackground(TerminalFd())) {
      SignalsHeld held;
      StopByDefault(std::exchange(data.stopSignal, 0));
    }
    return;
  }
  attending_ = true;
  data.pending = 0;
  char drain[64];
  while (read(wakeRead_.Get(), drain, sizeof drain) > 0) {
  }
  // A signal from here on sets pending again and is handled next time.
  bool retake = false;
  if (const int signal = TakeFlag(data.stopSignal); signal != 0) {
    Stop(signal);
    retake = true;
  }
  retake = TakeFlag(data.continued) != 0 || retake;
  const sig_atomic_t resizes = data.resizes;
  if (retake) {
    ApplyModes();
  }
  if ((retake || resizes != data.resizesLearnt) && display_.retake) {
    display_.retake();
  }
  // Only now: a signal during the retake still finds the size unknown.
  data.resizesLearnt = resizes;
  attending_ = false;
}

// Gives the terminal back exactly as an end does and stops the way the
// signal stops a process; returns once the process is continued (or at
// once, when the system does not stop it). In the background the terminal
// is someone else's and is left as it is.
void TerminalOwner::Stop(int signal) {
  const bool ours = !InBackground(TerminalFd());
  if (ours) {
    GiveBackDisplay();
  }
  SignalsHeld held;
  if (ours) {
    RestoreAllModes();
  }
  StopByDefault(signal);
}

// The display's bytes go out with the signals let in: a terminal whose
// output is suspended may keep the write waiting, and a signal must still be
// able to end the program meanwhile (its handler gives the terminal back).
void TerminalOwner::GiveBackDisplay() {
  if (display_.giveBack) {
    display_.giveBack();
  }
}

void TerminalOwner::ApplyModes() {
  SignalsHeld held;
  for (std::size_t i = 0; i < data.modeCount; ++i) {
    SetModesInForeground(data.modes[i].fd, data.modes[i].changed);
  }
}

void TerminalOwner::GiveBack() {
  if (givenBack_) {
    return;
  }
  givenBack_ = true;
  GiveBackDisplay();
  // Held off until all is back: a signal that comes meanwhile then meets
  // the dispositions the program found, with the terminal already given
  // back.
  SignalsHeld held;
  RestoreAllModes();
  data.givenBack = 1;
  data.modeCount = 0;
  data.outputFd = -1;
  data.wakeFd = -1;
  for (int signal = 1; signal < NSIG; ++signal) {
    Uncatch(signal);
  }
  data.pending = 0;
  // A stop that came after the program last attended is not lost: it meets
  // the default action once the signals are let in, the terminal given back.
  if (const int signal = std::exchange(data.stopSignal, 0); signal != 0) {
    raise(signal);
  }
}

}  // namespace toz
