#include "terminal/terminal_door.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "terminal/signals_held_off.h"

namespace toz {
namespace {

// What the handlers note and the door takes. A handler cannot be handed an
// object, so it is reached through here; it is written outside a handler
// only with the door's signals held off.
struct DoorState {
  int wakeFd = -1;
  volatile sig_atomic_t pending = 0;
  volatile sig_atomic_t stopSignal = 0;
  volatile sig_atomic_t continued = 0;
  // Resizes counted by the handler, and the count the display has learnt.
  volatile sig_atomic_t resizes = 0;
  volatile sig_atomic_t resizesLearnt = 0;
};
DoorState state;

// The signals whose handlers write the door's notes.
sigset_t DoorSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Reads a flag that a handler sets and clears it, with the signals held
// off: one that came between the read and the clear would be lost.
sig_atomic_t TakeFlag(volatile sig_atomic_t& flag) {
  SignalsHeldOff heldOff(DoorSignals());
  return std::exchange(flag, 0);
}

void Wake() {
  state.pending = 1;
  if (state.wakeFd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(state.wakeFd, &byte, 1);
  }
}

}  // namespace

DoorAct DecideAtDoor(const DoorNotes& notes) {
  if (notes.stopSignal != 0 && !notes.sessionLeader) {
    return DoorAct::kStop;
  }
  if (notes.continued) {
    return DoorAct::kContinue;
  }
  return notes.resized ? DoorAct::kResize : DoorAct::kNothing;
}

TerminalDoor::TerminalDoor() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_.Reset(fcntl(fds[0], F_DUPFD_CLOEXEC, 3));
    wakeWrite_.Reset(fcntl(fds[1], F_DUPFD_CLOEXEC, 3));
    close(fds[0]);
    close(fds[1]);
  }
  SignalsHeldOff heldOff(DoorSignals());
  state.pending = 0;
  state.stopSignal = 0;
  state.continued = 0;
  state.resizes = 0;
  state.resizesLearnt = 0;
  state.wakeFd = wakeWrite_.Get();
}

// A stop, continue or resize is handled by the program itself, at its door,
// where the screen's state is whole.
void TerminalDoor::OnStop(int signal) {
  const int savedErrno = errno;
  state.stopSignal = signal;
  Wake();
  errno = savedErrno;
}

void TerminalDoor::OnContinueOrResize(int signal) {
  const int savedErrno = errno;
  if (signal == SIGCONT) {
    // A continue spends every stop before it, as the system does.
    state.stopSignal = 0;
    state.continued = 1;
  } else {
    state.resizes = state.resizes + 1;
  }
  Wake();
  errno = savedErrno;
}

bool TerminalDoor::Pending() const {
  return state.pending != 0;
}

DoorNotes TerminalDoor::TakeNotes() {
  state.pending = 0;
  DrainWake();
  DoorNotes notes;
  notes.continued = TakeFlag(state.continued) != 0;
  notes.stopSignal = TakeFlag(state.stopSignal);
  notes.sessionLeader = notes.stopSignal != 0 && getsid(0) == getpid();
  // A resize during what the program does next is learnt next time.
  const sig_atomic_t resizes = state.resizes;
  notes.resized = resizes != state.resizesLearnt;
  state.resizesLearnt = resizes;
  return notes;
}

void TerminalDoor::ForgetStop() {
  state.stopSignal = 0;
}

void TerminalDoor::ForgetContinue() {
  SignalsHeldOff heldOff(DoorSignals());
  state.continued = 0;
}

int TerminalDoor::Close() {
  SignalsHeldOff heldOff(DoorSignals());
  state.wakeFd = -1;
  state.pending = 0;
  // A wait for a key from here on is not woken by what will never be handled.
  DrainWake();
  return std::exchange(state.stopSignal, 0);
}

// The one reader of the wake-up pipe: one read takes all it holds.
void TerminalDoor::DrainWake() {
  char drain[64];
  while (read(wakeRead_.Get(), drain, sizeof drain) > 0) {
  }
}

}  // namespace toz
