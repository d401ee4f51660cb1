#include "terminal/terminal_door.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <vector>

#include "terminal/terminal_owner.h"
#include "terminal/tty.h"

namespace toz {
namespace {

// What the door says for what the handlers noted.
TEST(TerminalDoorTest, DecidesWhatComesNext) {
  struct Row {
    const char* name;
    DoorNotes notes;
    DoorAct act;
  };
  const Row rows[] = {
      {"nothing", {}, DoorAct::kNothing},
      {"stop", {SIGTSTP, false, false, false}, DoorAct::kStop},
      {"stop after a continue, with a resize", {SIGTTOU, true, true, false}, DoorAct::kStop},
      {"stop of a session leader", {SIGTSTP, false, false, true}, DoorAct::kNothing},
      {"stop of a session leader, continued", {SIGTSTP, true, false, true}, DoorAct::kContinue},
      {"continue", {0, true, false, false}, DoorAct::kContinue},
      {"continue and resize", {0, true, true, false}, DoorAct::kContinue},
      {"resize", {0, false, true, false}, DoorAct::kResize},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecideAtDoor(row.notes), row.act);
  }
}

bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

// The handlers only note and wake; the door's notes are taken once, the
// wake-up pipe emptied with them. The host's signals are the handlers
// called as the system would call them.
TEST(TerminalDoorTest, NotesWhatTheHandlersSawOnce) {
  TerminalDoor door;
  EXPECT_FALSE(door.Pending());
  EXPECT_FALSE(Readable(door.WakeFd()));

  TerminalDoor::OnStop(SIGTSTP);
  EXPECT_TRUE(door.Pending());
  EXPECT_TRUE(Readable(door.WakeFd()));
  DoorNotes notes = door.TakeNotes();
  EXPECT_EQ(notes.stopSignal, SIGTSTP);
  EXPECT_FALSE(notes.continued);
  EXPECT_FALSE(notes.resized);
  EXPECT_FALSE(door.Pending());
  EXPECT_FALSE(Readable(door.WakeFd()));
  EXPECT_EQ(door.TakeNotes().stopSignal, 0) << "a stop is taken once";

  // A continue spends the stop before it, as the system does.
  TerminalDoor::OnStop(SIGTSTP);
  TerminalDoor::OnContinueOrResize(SIGCONT);
  notes = door.TakeNotes();
  EXPECT_EQ(notes.stopSignal, 0);
  EXPECT_TRUE(notes.continued);
  EXPECT_EQ(DecideAtDoor(notes), DoorAct::kContinue);

  TerminalDoor::OnContinueOrResize(SIGWINCH);
  TerminalDoor::OnContinueOrResize(SIGWINCH);
  notes = door.TakeNotes();
  EXPECT_TRUE(notes.resized);
  EXPECT_EQ(DecideAtDoor(notes), DoorAct::kResize);
  EXPECT_FALSE(door.TakeNotes().resized) << "a resize is learnt once";

  // Closed, the door wakes no wait; the stop noted last is handed back.
  TerminalDoor::OnStop(SIGTSTP);
  EXPECT_EQ(door.Close(), SIGTSTP);
  EXPECT_FALSE(door.Pending());
  EXPECT_FALSE(Readable(door.WakeFd()));
  TerminalDoor::OnContinueOrResize(SIGWINCH);
  EXPECT_FALSE(Readable(door.WakeFd()));
}

// A pseudo-terminal pair, closed at the end: `terminal` is the program's side.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
      terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
  }
  ~Pty() {
    if (terminal >= 0) {
      close(terminal);
    }
    if (master >= 0) {
      close(master);
    }
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int master = -1;
  int terminal = -1;
};

// Met at the door through the owner: a continue takes the modes again and
// makes the display learn size and cursor, a resize only the size.
TEST(TerminalDoorTest, TheOwnerDoesWhatTheDoorSays) {
  const Pty pty;
  ASSERT_GE(pty.terminal, 0);
  const int terminal = pty.terminal;
  termios before{};
  tcgetattr(terminal, &before);
  {
    TerminalOwner owner;
    std::vector<bool> retakes;
    owner.SetDisplay({[] {}, [&retakes](bool continued) { retakes.push_back(continued); }});
    owner.SetModes(terminal, RawMode(before));
    // Someone changed the modes while the program was stopped by the system.
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &before), 0);
    raise(SIGCONT);
    owner.Attend();
    termios now{};
    tcgetattr(terminal, &now);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u) << "the modes are taken again";
    raise(SIGWINCH);
    owner.Attend();
    owner.Attend();  // nothing waits any more
    EXPECT_EQ(retakes, (std::vector<bool>{true, false}));
    // The display given back, the keyboard stays raw and the door is passed
    // no more, until the rest is given back.
    owner.GiveBackDisplay();
    raise(SIGWINCH);
    owner.Attend();
    EXPECT_EQ(retakes.size(), 2u);
    tcgetattr(terminal, &now);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    owner.GiveBack();
    tcgetattr(terminal, &now);
    EXPECT_EQ(now.c_lflag, before.c_lflag);
  }
}

// An ending signal is not met at the door: its handler gives the terminal
// back at once, wherever the program stands, and the process ends as the
// signal ends it.
TEST(TerminalDoorTest, AnEndingSignalGivesTheTerminalBackFromItsHandler) {
  const Pty pty;
  ASSERT_GE(pty.terminal, 0);
  const int terminal = pty.terminal;
  termios before{};
  tcgetattr(terminal, &before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalOwner owner;
    owner.SetModes(terminal, RawMode(before));
    raise(SIGTERM);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  termios after{};
  tcgetattr(terminal, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
}  // namespace toz
