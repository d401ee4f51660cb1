#include "terminal/terminal_owner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/check.h"

#include "terminal/tty.h"

namespace toz {
namespace {

struct PseudoTerminal {
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    close(terminal);
    close(master);
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(terminal, &modes);
    return modes;
  }
  int master = -1;
  int terminal = -1;
};

void* Handler(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return reinterpret_cast<void*>(action.sa_handler);
}

// Raw input and no output processing on one terminal, through two
// descriptors, come back in the right order: the modes it had before.
TEST(TerminalOwnerTest, ModesComeBackAsTheyWere) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  termios before = pty.Modes();
  before.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(tcsetattr(pty.terminal, TCSANOW, &before), 0);
  const int output = dup(pty.terminal);
  {
    TerminalOwner owner;
    owner.SetModes(pty.terminal, RawMode(before));
    owner.SetModes(output, WithoutOutputProcessing(pty.Modes()));
    const termios during = pty.Modes();
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    owner.GiveBack();
    const termios after = pty.Modes();
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    owner.GiveBack();  // twice is harmless
  }
  close(output);
}

// Every signal that ends the process is caught while the owner holds the
// terminal, the real-time ones and the rarer ones included; SIGPIPE and
// SIGXFSZ are ignored; all dispositions come back at the give-back. SIGTTIN
// and SIGTTOU keep their default action, SIGPROF and SIGVTALRM stay with
// the profilers that use them.
TEST(TerminalOwnerTest, SignalDispositionsComeBack) {
  const int caught[] = {SIGTERM,  SIGPWR,  SIGIO,   SIGSTKFLT, SIGRTMIN,
                        SIGRTMAX, SIGTSTP, SIGCONT, SIGWINCH};
  const int ignored[] = {SIGPIPE, SIGXFSZ};
  const int untouched[] = {SIGTTIN, SIGTTOU, SIGPROF, SIGVTALRM};
  std::vector<int> all(std::begin(caught), std::end(caught));
  all.insert(all.end(), std::begin(ignored), std::end(ignored));
  all.insert(all.end(), std::begin(untouched), std::end(untouched));
  std::vector<void*> before;
  for (int signal : all) {
    before.push_back(Handler(signal));
  }
  TerminalOwner owner;
  owner.IgnoreSignal(SIGPIPE);
  owner.IgnoreSignal(SIGXFSZ);
  for (int signal : caught) {
    SCOPED_TRACE(signal);
    EXPECT_NE(Handler(signal), reinterpret_cast<void*>(SIG_DFL));
    EXPECT_NE(Handler(signal), reinterpret_cast<void*>(SIG_IGN));
  }
  for (int signal : ignored) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(Handler(signal), reinterpret_cast<void*>(SIG_IGN));
  }
  for (std::size_t i = std::size(caught) + std::size(ignored); i < all.size(); ++i) {
    SCOPED_TRACE(all[i]);
    EXPECT_EQ(Handler(all[i]), before[i]);
  }
  owner.GiveBack();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i]);
    EXPECT_EQ(Handler(all[i]), before[i]);
  }
}

// More signals ignored than the owner holds is a fault of the program, not
// a change left out of the give-back.
TEST(TerminalOwnerTest, IgnoredSignalsBeyondTheCapacityAreAFault) {
  TerminalOwner owner;
  const int some[] = {SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2};
  static_assert(std::size(some) == TerminalOwner::kMaxIgnored);
  for (const int signal : some) {
    owner.IgnoreSignal(signal);
  }
  EXPECT_THROW(owner.IgnoreSignal(SIGHUP), InternalFault);
  owner.GiveBack();
  EXPECT_NE(Handler(SIGHUP), reinterpret_cast<void*>(SIG_IGN));
}

// The terminal has one owner per process.
TEST(TerminalOwnerTest, OnlyOneOwnerAtATime) {
  {
    TerminalOwner owner;
    EXPECT_THROW(TerminalOwner(), InternalFault);
  }
  TerminalOwner next;  // the first one is gone
}

// A resize is held until the program attends to it, between operations,
// and wakes a wait on the owner's descriptor.
TEST(TerminalOwnerTest, ResizeWaitsForTheProgram) {
  TerminalOwner owner;
  int retakes = 0;
  owner.SetDisplay({[] {}, [&retakes](bool) { ++retakes; }});
  EXPECT_FALSE(owner.Pending());
  raise(SIGWINCH);
  EXPECT_TRUE(owner.Pending());
  EXPECT_EQ(retakes, 0);
  pollfd wake{owner.WakeFd(), POLLIN, 0};
  EXPECT_EQ(poll(&wake, 1, 0), 1);
  owner.Attend();
  EXPECT_EQ(retakes, 1);
  EXPECT_FALSE(owner.Pending());
  EXPECT_EQ(poll(&wake, 1, 0), 0);
  owner.GiveBack();
}

}  // namespace
}  // namespace toz
