// The door where a stop, a continue and a resize are met. Their handlers only
// note what came and wake the program's wait for a key; the program passes
// the door between two operations and in that wait, and the door tells it
// what to do next. The door acts on nothing itself: the terminal's owner
// gives the terminal back and takes it again.
#pragma once

#include <cstdint>

#include "posix/unique_fd.h"

namespace toz {

// What the program does next at the door.
enum class DoorAct : std::uint8_t {
  kNothing,
  kStop,      // give the terminal back, stop, take it again once continued
  kContinue,  // continued without a stop of its own: take the modes again
  kResize,    // learn the new size
};

// What the handlers noted since the door was last passed.
struct DoorNotes {
  int stopSignal = 0;  // the stop that came last, 0 for none; a continue spends it
  bool continued = false;
  bool resized = false;  // a resize the display has not learnt yet
  // The process leads its session: alone in a process group that job
  // control cannot stop (the system discards the stop).
  bool sessionLeader = false;
};

// A stop comes before everything else, since the take-again after it learns
// the size too; a continue before a resize, for the same reason.
DoorAct DecideAtDoor(const DoorNotes& notes);

class TerminalDoor {
 public:
  // Opens the wake-up pipe; what the handlers noted before is forgotten.
  TerminalDoor();
  TerminalDoor(const TerminalDoor&) = delete;
  TerminalDoor& operator=(const TerminalDoor&) = delete;

  // The handlers, for whoever catches the signals.
  static void OnStop(int signal);
  static void OnContinueOrResize(int signal);

  // True when a stop, continue or resize waits at the door.
  bool Pending() const;
  // Readable while something waits at the door, so that a wait for a key
  // can include it.
  int WakeFd() const { return wakeRead_.Get(); }
  // Takes what the handlers noted, emptying the wake-up pipe; a signal from
  // here on is noted for the next pass.
  DoorNotes TakeNotes();
  // The stop handler is gone: no stop can be noted any more, and one noted
  // is spent by the stop under way.
  void ForgetStop();
  // The terminal was taken again after a stop: the continue is spent.
  void ForgetContinue();
  // The door closes for good: nothing wakes a wait any more. Returns the stop
  // noted since the door was last passed, 0 for none.
  int Close();

 private:
  void DrainWake();

  UniqueFd wakeRead_;
  UniqueFd wakeWrite_;
};

}  // namespace toz
