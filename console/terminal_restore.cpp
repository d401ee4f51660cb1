#include "console/terminal_restore.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace toz {
namespace {

// Every signal whose default action ends the process: the terminal is given
// back first, whoever sent it.
constexpr int kSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGSEGV, SIGABRT,
                            SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS,  SIGUSR1,
                            SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ};
constexpr std::size_t kMaxResetBytes = 1024;

// Everything the handler reads is set up before the handlers exist and is
// plain data, so the handler needs no lock and no allocation.
struct HandlerData {
  int outputFd = -1;
  char resetBytes[kMaxResetBytes];
  std::size_t resetSize = 0;
  int modesFd = -1;
  termios modes{};
  struct sigaction previous[std::size(kSignals)];
  bool installed = false;
};
HandlerData handlerData;
volatile sig_atomic_t restoredBySignal = 0;

void WriteReset() {
  const char* at = handlerData.resetBytes;
  std::size_t left = handlerData.resetSize;
  while (left > 0) {
    ssize_t written = write(handlerData.outputFd, at, left);
    if (written > 0) {
      at += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Puts the terminal back, then lets the signal end the process as it would
// have without this handler (core dump, exit status by signal).
void OnFatalSignal(int signal) {
  int savedErrno = errno;
  if (restoredBySignal == 0) {
    restoredBySignal = 1;
    if (handlerData.outputFd >= 0) {
      WriteReset();
    }
    if (handlerData.modesFd >= 0) {
      tcsetattr(handlerData.modesFd, TCSANOW, &handlerData.modes);
    }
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

// The handlers' data, with the signals held off so that no handler sees it
// half written.
void SetHandlerData(const SignalRestore& restore) {
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  for (int signal : kSignals) {
    sigaddset(&held, signal);
  }
  sigprocmask(SIG_BLOCK, &held, &previous);
  handlerData.outputFd = restore.outputFd;
  handlerData.resetSize = std::min(restore.resetBytes.size(), kMaxResetBytes);
  if (handlerData.resetSize > 0) {
    std::memcpy(handlerData.resetBytes, restore.resetBytes.data(), handlerData.resetSize);
  }
  handlerData.modesFd = restore.modesFd;
  handlerData.modes = restore.modes;
  restoredBySignal = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void UndoList::RunAll() {
  while (!steps_.empty()) {
    auto step = std::move(steps_.back());
    steps_.pop_back();
    step();
  }
}

void InstallSignalRestore(const SignalRestore& restore) {
  // Installed already: only the data changes, so that there is no moment
  // without handlers in which a signal would leave the terminal as it is.
  SetHandlerData(restore);
  if (handlerData.installed) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigfillset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &action, &handlerData.previous[i]);
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (handlerData.previous[i].sa_handler == SIG_IGN) {
      sigaction(kSignals[i], &handlerData.previous[i], nullptr);
    }
  }
  handlerData.installed = true;
}

void RemoveSignalRestore() {
  if (!handlerData.installed) {
    return;
  }
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &handlerData.previous[i], nullptr);
  }
  handlerData.installed = false;
}

bool SignalRestoresModesOf(int fd) {
  if (!handlerData.installed || handlerData.modesFd < 0) {
    return false;
  }
  struct stat restored {};
  struct stat other {};
  return fstat(handlerData.modesFd, &restored) == 0 && fstat(fd, &other) == 0 &&
         S_ISCHR(other.st_mode) && restored.st_rdev == other.st_rdev;
}

}  // namespace toz
