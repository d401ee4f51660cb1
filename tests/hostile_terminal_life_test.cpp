// The terminal's life as a shell's job: Ctrl-Z stops the program and "fg"
// shows the prompt it waits at again; the terminal is given back once, so an
// end while stopped writes nothing; a stop that comes while a write waits
// lets the frame finish first; and nothing shared with the shell changes.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/pty_session.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

// The file status flags of descriptor `fd` of process `pid` (its open file
// description's), from /proc; -1 when it cannot be read.
long DescriptionFlags(pid_t pid, int fd) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  std::string field;
  while (info >> field) {
    if (field == "flags:") {
      std::string octal;
      info >> octal;
      return std::stol(octal, nullptr, 8);
    }
  }
  return -1;
}

// The descriptors of `pid` that are open on the same file as its `fd`.
std::vector<int> SameFileDescriptors(pid_t pid, int fd) {
  const std::string base = "/proc/" + std::to_string(pid) + "/fd/";
  char target[256] = {};
  if (readlink((base + std::to_string(fd)).c_str(), target, sizeof target - 1) < 0) {
    return {};
  }
  std::vector<int> found;
  if (DIR* directory = opendir(base.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      char other[256] = {};
      if (entry->d_name[0] != '.' &&
          readlink((base + entry->d_name).c_str(), other, sizeof other - 1) > 0 &&
          std::string(other) == target) {
        found.push_back(std::stoi(entry->d_name));
      }
    }
    closedir(directory);
  }
  return found;
}

class TerminalLifeTest : public ::testing::Test {
 protected:
  TerminalLifeTest() { temp_.Write("toz64.doc", NumberedHelpLines(100000)); }

  // The program as a job of a shell that reports its stops, at its first
  // prompt; its pid.
  pid_t StartJob(PtySession& session) {
    if (!WaitForFirstPrompt(session)) {
      ADD_FAILURE() << session.ScreenText();
      return -1;
    }
    return JobOf(session.Pid());
  }

  TempDir temp_;
};

// Ctrl-Z at each prompt stops the program with the terminal given back, as
// in every terminal program; after "fg" the prompt's row is drawn again
// below the shell's lines, with the cursor after it, and the next key
// answers it.
TEST_F(TerminalLifeTest, CtrlZStopsAndFgShowsThePromptAgain) {
  const termios before = FreshModes();
  const struct {
    const char* name;
    const char* keys;    // from the menu to the prompt
    const char* prompt;  // the row it waits on, as shown
    const char* answer;
    const char* after;  // what the answer leads to
  } cases[] = {
      {"the menu", "", "Enter(1-A, Q to quit)?", "q", "Exiting to system.."},
      {"More", "2", "More(y/n/c)?", "n", "Press any key to continue:"},
      {"the pause", "1", "Press any key to continue:", "x", "Help utility TOZ v64.0a r1.0a list:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(AsJob(temp_.path(), {"--say-stopped"}));
    const pid_t program = StartJob(session);
    ASSERT_GT(program, 0);
    session.SendKeys(c.keys);
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return s.RowText(s.Cursor().row).starts_with(c.prompt);
    })) << session.ScreenText();
    const int promptColumn = session.Cursor().column;
    session.SendKeys("\x1a");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
        << "Ctrl-Z did not stop the program\n"
        << session.ScreenText();
    session.Settle();
    testing::ExpectSameModes(session.Modes(), before);
    EXPECT_TRUE(session.Cursor().visible);
    EXPECT_EQ(session.Cursor().cursorShape, 1) << "the user's own cursor shape while stopped";
    EXPECT_NE(session.ScreenText().find("[1]+  Stopped"), std::string::npos);
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return (s.Modes().c_lflag & ICANON) == 0 && s.Cursor().cursorShape == 2 &&
             s.RowText(s.Cursor().row) == c.prompt;
    })) << "the prompt was not shown again\n"
        << session.ScreenText();
    const int row = session.Cursor().row;
    EXPECT_EQ(session.RowText(row - 1), "tozhelp") << "below the shell's lines";
    EXPECT_EQ(session.Cursor().column, promptColumn);
    // The answer shows on the prompt's row (the pause shows none), and what
    // it leads to on the row below.
    std::string answered = c.prompt;
    if (c.answer[0] != 'x') {
      answered += ' ';
      answered += c.answer;
    }
    answered += '\n';
    answered += c.after;
    session.SendKeys(c.answer);
    EXPECT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return s.ScreenText().find(answered) != std::string::npos;
    })) << session.ScreenText();
  }
}

// At the page's prompt low in the window, the terminal shrinks and moves
// the text up to keep the cursor's row on the screen (as xterm, VTE, tmux
// and libvterm do); then Ctrl-Z and "fg", after the resize was handled or at
// once: the prompt's own row is drawn again below the shell's lines, in its
// own colours, and "y" answers it.
TEST_F(TerminalLifeTest, PromptMovedUpByAShrinkIsDrawnAgainAfterFg) {
  for (const bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "Ctrl-Z after the resize was handled" : "Ctrl-Z at once");
    PtySession session(AsJob(temp_.path(), {"--say-stopped"}));
    const pid_t program = StartJob(session);
    ASSERT_GT(program, 0);
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
      return s.Cursor().row == 24 && s.RowText(24) == "More(y/n/c)?";
    })) << session.ScreenText();
    // "More(y/n/c)? ", each cell as the page's prompt drew it.
    std::vector<testing::Cell> prompt;
    for (int column = 1; column <= 13; ++column) {
      prompt.push_back(session.CellAt(24, column));
    }
    session.Resize(20, 90);
    if (settled) {
      session.Settle();
      ASSERT_EQ(session.RowText(session.Cursor().row), "More(y/n/c)?") << session.ScreenText();
    }
    session.SendKeys("\x1a");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
        << session.ScreenText();
    session.Settle();
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
      return (s.Modes().c_lflag & ICANON) == 0 && s.Cursor().cursorShape == 2 &&
             s.RowText(s.Cursor().row - 1) == "tozhelp";
    })) << session.ScreenText();
    session.Settle();
    const int row = session.Cursor().row;
    EXPECT_EQ(session.RowText(row), "More(y/n/c)?") << session.ScreenText();
    EXPECT_EQ(session.Cursor().column, 14);
    for (int column = 1; column <= 13; ++column) {
      EXPECT_EQ(session.CellAt(row, column), prompt[static_cast<std::size_t>(column - 1)])
          << "column " << column;
    }
    // The answer on the prompt's row, then the next page of 18 lines, which
    // pushes the shell's lines and the answered prompt off the top.
    session.SendKeys("y");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
      return s.RowText(s.Cursor().row) == "More(y/n/c)?" && s.RowText(1) == "help line 24";
    })) << session.ScreenText();
    const std::vector<std::string>& gone = session.Scrollback();
    ASSERT_GE(gone.size(), 2u);
    EXPECT_EQ(gone[gone.size() - 2], "tozhelp");
    EXPECT_EQ(gone.back(), "More(y/n/c)? y");
    EXPECT_EQ(session.RowText(18), "help line 41") << session.ScreenText();
    kill(program, SIGTERM);
    ASSERT_TRUE(session.WaitForExit(20s));
  }
}

// Two stops in quick succession, before one continue, stop the program once:
// after "fg" it waits at its prompt and takes the next key. A stop after the
// continue stops it again.
TEST_F(TerminalLifeTest, OneContinueSpendsEveryStopBeforeIt) {
  const auto takenAgain = [](const PtySession& s) {
    return (s.Modes().c_lflag & ICANON) == 0 && s.Cursor().cursorShape == 2;
  };
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    PtySession session(AsJob(temp_.path(), {}));
    const pid_t program = StartJob(session);
    ASSERT_GT(program, 0);
    // 20 to 200 us apart: the second comes while the program handles the
    // first, at one step or another.
    kill(program, SIGTSTP);
    const auto second = std::chrono::steady_clock::now() + 20us * (run + 1);
    while (std::chrono::steady_clock::now() < second) {
    }
    kill(program, SIGTSTP);
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
        << "the program did not stop";
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(session.WaitUntil(takenAgain)) << "the terminal was not taken again";
    session.Settle(200ms);
    EXPECT_TRUE(StoppedTimes(session.Pid(), 1)) << "stopped again after the continue";
    ASSERT_NE(ProcessState(program), 'T');
    kill(program, SIGTSTP);
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 2); }))
        << "a stop after the continue did not stop the program";
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(session.WaitUntil(takenAgain)) << "the terminal was not taken again";
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit(5s)) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
  }
}

// Stopped, the window grown, then ended as the shell's "kill" does (SIGTERM
// and SIGCONT): the terminal was given back at the stop and is not given
// back again with the old size, so the shell's whole window scrolls.
TEST_F(TerminalLifeTest, EndedWhileStoppedWritesNothing) {
  PtySession session(AsJob(temp_.path(), {}));
  const pid_t program = StartJob(session);
  ASSERT_GT(program, 0);
  kill(program, SIGTSTP);
  ASSERT_TRUE(session.WaitUntil([&](const PtySession&) { return ProcessState(program) == 'T'; }))
      << "the program did not stop";
  session.Settle();
  const std::string stopped = session.Output();
  session.Resize(50, 80);
  kill(program, SIGTERM);
  kill(program, SIGCONT);
  ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
  EXPECT_EQ(session.TermSignal(), SIGTERM);
  EXPECT_EQ(session.Output(), stopped) << "nothing written after the stop";
  EXPECT_TRUE(session.ScrollRegionIsFullScreen());
}

// A resize and an end at once, before the program has learnt the new size:
// the give-back's region needs no size, so the whole grown window scrolls.
TEST_F(TerminalLifeTest, GrownAndEndedAtOnce) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE("signal " + std::to_string(signal) + ", run " + std::to_string(run));
      PtySession session(InTerminal(temp_.path()));
      ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
      session.Resize(50, 80);
      session.Signal(signal);
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      EXPECT_EQ(session.TermSignal(), signal);
      EXPECT_TRUE(session.ScrollRegionIsFullScreen());
    }
  }
}

// An end right after a resize, while the program waits for the terminal to
// say where its cursor is, on a terminal that answers 20 ms late: the
// answer is taken before the terminal is given back, so none reaches the
// shell, neither echoed on its line nor left as its input.
TEST_F(TerminalLifeTest, EndedRightAfterAResizeLeavesNoAnswerForTheShell) {
  const auto questions = [](const PtySession& s) {
    std::size_t count = 0;
    for (std::size_t at = s.Output().find("\x1b[6n"); at != std::string::npos;
         at = s.Output().find("\x1b[6n", at + 1)) {
      ++count;
    }
    return count;
  };
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    testing::PtyOptions options = InTerminal(temp_.path());
    options.answerDelay = 20ms;
    PtySession session(options);
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    // The shell's hold on the terminal, which keeps what it has not read.
    OpenFile shell("/proc/" + std::to_string(session.Pid()) + "/fd/0",
                   O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(shell.fd(), 0);
    const std::size_t asked = questions(session);
    session.Resize(30, 80);
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) { return questions(s) > asked; }));
    session.Signal(SIGTERM);
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.TermSignal() != 0; }, 5s));
    EXPECT_EQ(session.TermSignal(), SIGTERM);
    session.Settle();  // a late answer not taken arrives meanwhile
    EXPECT_EQ(session.Output().find("^["), std::string::npos) << "an answer echoed";
    termios modes = session.Modes();
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // a line not ended is read too
    ASSERT_EQ(tcsetattr(shell.fd(), TCSANOW, &modes), 0);
    char left[64];
    const ssize_t unread = read(shell.fd(), left, sizeof left);
    EXPECT_LE(unread, 0) << "left for the shell: "
                         << std::string(left, std::max<ssize_t>(unread, 0));
  }
}

// The shell shares the terminal's open file description with the program:
// the program's emergency writer has a description of its own, which never
// waits, and the shared one never turns non-blocking, also while the
// program gives the terminal back from a signal in the middle of output.
TEST_F(TerminalLifeTest, SharedDescriptionNeverTurnsNonBlocking) {
  {
    SCOPED_TRACE("at the prompt");
    PtySession session(InTerminal(temp_.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    const pid_t program = session.Pid();
    EXPECT_EQ(DescriptionFlags(program, 1) & O_NONBLOCK, 0);
    bool ownNonBlocking = false;
    for (const int fd : SameFileDescriptors(program, 1)) {
      ownNonBlocking = ownNonBlocking || (fd > 2 && (DescriptionFlags(program, fd) & O_NONBLOCK));
    }
    EXPECT_TRUE(ownNonBlocking) << "a description of its own for the signal's give-back";
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit(20s));
  }
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("ended during output, run " + std::to_string(run));
    PtySession session(AsJob(temp_.path(), {}));
    const pid_t program = StartJob(session);
    ASSERT_GT(program, 0);
    session.SendKeys("2c");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Scrollback().size() > 50; }));
    // The shell's side: the job parent's standard input is the description.
    std::atomic<bool> done = false;
    std::atomic<bool> sawNonBlocking = false;
    const pid_t shell = session.Pid();
    std::thread watch([&] {
      while (!done) {
        const long flags = DescriptionFlags(shell, 0);
        sawNonBlocking = sawNonBlocking || (flags >= 0 && (flags & O_NONBLOCK) != 0);
      }
    });
    kill(program, SIGTERM);
    const bool ended = session.WaitForExit(20s);
    done = true;
    watch.join();
    ASSERT_TRUE(ended) << session.ScreenText();
    EXPECT_FALSE(sawNonBlocking);
    EXPECT_TRUE(session.ScrollRegionIsFullScreen());
  }
}

// A stop that comes while a write waits for the terminal (here a terminal
// that does not read for a while) is handled once the frame is written:
// after the continue the window is set up again before any more text, so
// the page goes on in the text window, every line whole and in order, and
// the bottom row stays empty. A first page of 30000 lines, before any
// prompt has shown the cursor.
TEST_F(TerminalLifeTest, StopWhileAWriteWaitsFinishesTheFrameFirst) {
  testing::PtyOptions options = AsJob(temp_.path(), {});
  options.environment.push_back("TOZPAGELENGTH=30000");
  PtySession session(options);
  const pid_t program = StartJob(session);
  ASSERT_GT(program, 0);
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Scrollback().size() > 50; }));
  // The terminal reads nothing meanwhile: the program's write waits. A
  // first signal cuts that write short, so that the stop meets a write that
  // has sent nothing yet.
  std::this_thread::sleep_for(300ms);
  kill(program, SIGWINCH);
  std::this_thread::sleep_for(50ms);
  kill(program, SIGTSTP);
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(session.WaitUntil([&](const PtySession&) { return ProcessState(program) == 'T'; }))
      << "the program did not stop";
  session.Settle();
  kill(program, SIGCONT);
  ASSERT_TRUE(session.WaitForText("More(y/n/c)?", 20s)) << session.ScreenText();
  EXPECT_EQ(session.RowText(25), "") << session.ScreenText();
  std::vector<std::string> rows = session.Scrollback();
  for (int row = 1; row <= session.Rows(); ++row) {
    rows.push_back(session.RowText(row));
  }
  std::vector<int> numbers;
  for (const std::string& row : rows) {
    if (row.starts_with("help line ")) {
      numbers.push_back(std::stoi(row.substr(10)));
      EXPECT_EQ(row, "help line " + std::to_string(numbers.back()));
    }
  }
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), 30000);
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "after help line " << numbers[i - 1];
  }
  kill(program, SIGTERM);
  ASSERT_TRUE(session.WaitForExit(20s));
}

}  // namespace
}  // namespace toz::hostile
