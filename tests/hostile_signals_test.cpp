// SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1 and SIGALRM from another process, at the menu
// prompt, in the middle of a long non-stop view and at once after the start,
// and SIGSEGV, SIGABRT and SIGBUS sent at the prompt and during output:
// the program ends as that signal ends a process, and in a terminal it gives
// the terminal back first.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

struct SignalCase {
  const char* name;
  int signal;
};
constexpr SignalCase kSignals[] = {
    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},
    {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGALRM", SIGALRM},
};
// Sent by another process, the signals of a crash are given the terminal
// back too (not at the very start: a sanitizer's own handler may take them
// there).
constexpr SignalCase kCrashSignals[] = {
    {"SIGSEGV", SIGSEGV},
    {"SIGABRT", SIGABRT},
    {"SIGBUS", SIGBUS},
};

// True once `pid` runs the program itself, after the exec.
bool IsRunning(pid_t pid) {
  std::error_code error;
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && std::filesystem::equivalent(exe, tests::TozhelpPath(), error);
}

class HostileSignalTest : public ::testing::Test {
 protected:
  // Far more output than a pipe or a terminal takes in one go, so the
  // program is still writing when the signal comes.
  HostileSignalTest() { temp_.Write("toz64.doc", NumberedHelpLines(200000)); }
  TempDir temp_;
};

TEST_F(HostileSignalTest, TerminalIsGivenBack) {
  const termios before = FreshModes();
  std::vector<SignalCase> signals(std::begin(kSignals), std::end(kSignals));
  signals.insert(signals.end(), std::begin(kCrashSignals), std::end(kCrashSignals));
  for (const SignalCase& c : signals) {
    for (const bool duringOutput : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (duringOutput ? " during output" : " at the prompt"));
      PtySession session(InTerminal(temp_.path()));
      ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
      if (duringOutput) {
        session.SendKeys("2c");
        ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
          return s.Scrollback().size() > 100;
        })) << session.ScreenText();
      }
      session.Signal(c.signal);
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      EXPECT_EQ(session.TermSignal(), c.signal);
      EXPECT_EQ(session.Output().find("Press any key"), std::string::npos)
          << "the view ended before the signal";
      EXPECT_TRUE(OnlyRendererControls(session.Output()));
      ExpectTerminalGivenBack(session, before);
    }
  }
}

// Whenever the signal comes during the take-over of the terminal (before or
// after the cursor position query, or as the first text goes out), the
// modes come back. The moment is not controlled exactly, so each is tried
// several times.
TEST_F(HostileSignalTest, TerminalIsGivenBackWhenSignalledAtTheStart) {
  const termios before = FreshModes();
  const struct {
    const char* name;
    std::string seen;  // what the program has sent before the signal
  } moments[] = {
      {"as soon as it runs", ""},
      {"after the position request", "\x1b[6n"},
      {"after the title", "Help utility"},
  };
  for (const SignalCase& c : kSignals) {
    for (const auto& moment : moments) {
      for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(std::string(c.name) + " " + moment.name + ", attempt " +
                     std::to_string(attempt));
        PtySession session(InTerminal(temp_.path()));
        // Not before the exec: the harness's child may still hold the
        // test's own dispositions (a test run in the background ignores
        // SIGINT and SIGQUIT), and would lose the signal.
        ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
          return IsRunning(s.Pid()) && s.Output().find(moment.seen) != std::string::npos;
        }));
        session.Signal(c.signal);
        ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
        EXPECT_EQ(session.TermSignal(), c.signal);
        ExpectTerminalGivenBack(session, before);
      }
    }
  }
}

// A terminal the program cannot drive still had its keyboard modes changed.
TEST_F(HostileSignalTest, PlainTerminalModesComeBack) {
  const termios before = FreshModes();
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp_.path(), {"TERM=dumb"}));
    ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
    session.Signal(c.signal);
    ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
    EXPECT_EQ(session.TermSignal(), c.signal);
    ExpectTerminalGivenBack(session, before);
  }
}

TEST_F(HostileSignalTest, RedirectedEndsByTheSignal) {
  for (const SignalCase& c : kSignals) {
    for (const bool duringOutput : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (duringOutput ? " during output" : " at the prompt"));
      // The input stays open, so that only the signal can end the program.
      Pipe input;
      Pipe output;
      Child child(input.read, output.write, temp_.path(), CleanEnvironment());
      input.CloseRead();
      output.CloseWrite();
      std::string received;
      if (duringOutput) {
        ASSERT_EQ(write(input.write, "2c", 2), 2);
        ASSERT_TRUE(ReadUntil(output.read, received, "help line 100\r\n")) << received;
      } else {
        ASSERT_TRUE(ReadUntil(output.read, received, "Enter(1-A, Q to quit)? ")) << received;
      }
      child.Signal(c.signal);
      EXPECT_TRUE(ReadToEnd(output.read, received));
      ASSERT_TRUE(child.Wait()) << "the program did not end";
      EXPECT_EQ(child.TermSignal(), c.signal);
      EXPECT_EQ(received.find("Press any key"), std::string::npos);
    }
  }
}

// After a continue in the foreground: the program takes the terminal again
// (its own modes and cursor shape), and "q" at the menu prompt that was
// waiting ends it with status 0.
void QuitOnceTakenAgain(PtySession& session) {
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
    return (s.Modes().c_lflag & ICANON) == 0 && s.Cursor().cursorShape == 2;
  })) << "the terminal was not taken again";
  session.SendKeys("q");
  ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
}

// A signal that comes while the program ends after "q", within a
// millisecond of the key, finds the terminal either still the program's (the
// handler gives it back) or already given back: never half of each. Many runs,
// since the moment cannot be controlled exactly.
TEST_F(HostileSignalTest, SignalRightAfterQuitNeverLeavesTheTerminalChanged) {
  const termios before = FreshModes();
  const struct {
    const char* name;
    int signal;
    int runs;
  } cases[] = {{"SIGTERM", SIGTERM, 100}, {"SIGPWR", SIGPWR, 10}, {"SIGRTMIN", SIGRTMIN, 10}};
  for (const auto& c : cases) {
    for (int run = 0; run < c.runs; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      PtySession session(InTerminal(temp_.path()));
      ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
      session.SendKeys("q");
      std::this_thread::sleep_for(std::chrono::microseconds(run * 1000 / c.runs));
      session.Signal(c.signal);
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      EXPECT_TRUE(session.TermSignal() == c.signal || session.ExitStatus() == 0);
      ExpectTerminalGivenBack(session, before);
    }
  }
}

// With the terminal's output suspended (Ctrl-S, tcflow) the program cannot
// write, and a signal still ends it: the give-back goes out as far as the
// terminal takes it, the modes come back and the signal ends the process.
TEST_F(HostileSignalTest, SuspendedOutputDoesNotHoldOffTheEnd) {
  const termios before = FreshModes();
  for (const SignalCase& c : {kSignals[0], kSignals[1], kSignals[2]}) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp_.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    const int terminal =
        open(("/proc/" + std::to_string(session.Pid()) + "/fd/1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    session.SendKeys("2c");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Scrollback().size() > 100; }));
    ASSERT_EQ(tcflow(terminal, TCOOFF), 0);
    session.Settle();  // the program fills what the terminal still takes and waits
    session.Signal(c.signal);
    close(terminal);
    ASSERT_TRUE(session.WaitForExit(20s)) << "the program waits for the terminal's output";
    EXPECT_EQ(session.TermSignal(), c.signal);
    const termios after = session.Modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }
}

// With standard input a pipe, the terminal keeps its flow control, and an
// ending signal while the program's output waits (a terminal that has
// stopped reading, or output stopped by Ctrl-S) still gives the terminal
// back: once it takes output again, the scrolling region, autowrap and the
// cursor are its own.
TEST_F(HostileSignalTest, EndWhileTheOutputWaitsGivesTheTerminalBack) {
  const std::string keys = temp_.path() + "/keys";
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  for (const bool ctrlS : {false, true}) {
    for (int run = 0; run < 20; ++run) {
      SCOPED_TRACE(std::string(ctrlS ? "Ctrl-S" : "the terminal stops reading") + ", run " +
                   std::to_string(run));
      testing::PtyOptions options = InTerminal(temp_.path());
      options.argv = {"/bin/sh", "-c", "exec \"$0\" < \"$1\"", tests::TozhelpPath(), keys};
      PtySession session(options);
      // Both ends here: the open never waits and the input never ends.
      OpenFile input(keys, O_RDWR | O_CLOEXEC);
      ASSERT_EQ(write(input.fd(), "2c", 2), 2);
      ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Scrollback().size() > 50; }))
          << session.ScreenText();
      if (ctrlS) {
        session.SendKeys("\x13");
        session.Settle();
      } else {
        std::this_thread::sleep_for(100ms);  // the program fills the terminal's queue and waits
      }
      session.Signal(SIGTERM);
      std::this_thread::sleep_for(50ms);
      if (ctrlS) {
        session.SendKeys("\x11");
      }
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      EXPECT_EQ(session.TermSignal(), SIGTERM);
      EXPECT_TRUE(session.Cursor().visible);
      EXPECT_TRUE(session.ScrollRegionIsFullScreen());
      EXPECT_TRUE(session.AutowrapIsOn());
    }
  }
}

// Writing past a file-size limit is one more failed write: the program goes
// on and ends with status 0, not by SIGXFSZ.
TEST_F(HostileSignalTest, FileSizeLimitIsOneMoreFailedWrite) {
  OpenFile keys(temp_.Write("keys", "2ck1kq"), O_RDONLY);
  OpenFile output(temp_.path() + "/output", O_WRONLY | O_CREAT | O_TRUNC);
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
  rlimit limited = original;
  limited.rlim_cur = 4096;
  // The limit holds for the program only: the test sets it around the start
  // of its child, which inherits it.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Child child(keys.fd(), output.fd(), temp_.path(), CleanEnvironment());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
  ASSERT_TRUE(child.Wait()) << "the program did not end";
  EXPECT_EQ(child.TermSignal(), 0);
  EXPECT_EQ(child.ExitStatus(), 0);
  EXPECT_EQ(std::filesystem::file_size(temp_.path() + "/output"), 4096u);
}

// A stop from another process gives the terminal back as an end does, and
// the continue takes it again: the prompt that was waiting takes the next
// key at once, and the terminal does not echo it.
TEST_F(HostileSignalTest, StopAndContinueAtThePrompt) {
  const termios before = FreshModes();
  for (const SignalCase& c : {SignalCase{"SIGTSTP", SIGTSTP}}) {
    SCOPED_TRACE(c.name);
    // Under a parent with job control, as in a shell: a stop signal to a
    // program alone in its session would be ignored by the system.
    PtySession session(AsJob(temp_.path(), {}));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    const pid_t program = JobOf(session.Pid());
    ASSERT_GT(program, 0);
    kill(program, c.signal);
    ASSERT_TRUE(session.WaitUntil([&](const PtySession&) { return ProcessState(program) == 'T'; }))
        << "the program did not stop";
    session.Settle();
    const termios stopped = session.Modes();
    EXPECT_EQ(stopped.c_lflag, before.c_lflag);
    EXPECT_EQ(stopped.c_iflag, before.c_iflag);
    EXPECT_EQ(stopped.c_oflag, before.c_oflag);
    EXPECT_EQ(session.Cursor().cursorShape, 1) << "the user's own cursor shape while stopped";
    EXPECT_TRUE(session.Cursor().visible);
    kill(program, SIGCONT);
    ASSERT_NO_FATAL_FAILURE(QuitOnceTakenAgain(session));
    EXPECT_EQ(session.RowText(12), "Enter(1-A, Q to quit)? q") << session.ScreenText();
    EXPECT_EQ(session.RowText(13), "Exiting to system..") << session.ScreenText();
    ExpectTerminalGivenBack(session, before);
  }
}

// SIGTTIN and SIGTTOU keep their default action: the system stops the
// program where it stands, the terminal as it is, and after the continue
// the prompt that was waiting takes the next key.
TEST_F(HostileSignalTest, SystemStopAtThePromptLeavesTheTerminalAsItIs) {
  const termios before = FreshModes();
  for (const SignalCase& c : {SignalCase{"SIGTTIN", SIGTTIN}, SignalCase{"SIGTTOU", SIGTTOU}}) {
    SCOPED_TRACE(c.name);
    PtySession session(AsJob(temp_.path(), {}));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    const pid_t program = JobOf(session.Pid());
    ASSERT_GT(program, 0);
    const std::string shown = session.Output();
    kill(program, c.signal);
    ASSERT_TRUE(session.WaitUntil([&](const PtySession&) { return ProcessState(program) == 'T'; }))
        << "the program did not stop";
    session.Settle();
    EXPECT_EQ(session.Output(), shown) << "nothing written at the stop";
    EXPECT_EQ(session.Modes().c_lflag & ICANON, 0u) << "the program's modes stay";
    kill(program, SIGCONT);
    ASSERT_NO_FATAL_FAILURE(QuitOnceTakenAgain(session));
    EXPECT_EQ(session.RowText(12), "Enter(1-A, Q to quit)? q") << session.ScreenText();
    ExpectTerminalGivenBack(session, before);
  }
}

// A stop in the middle of a long non-stop view: the terminal is given back
// between two lines, and after the continue the view goes on in the
// program's modes until a signal ends it, which gives the terminal back.
TEST_F(HostileSignalTest, StopAndContinueDuringOutput) {
  const termios before = FreshModes();
  PtySession session(AsJob(temp_.path(), {}));
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  const pid_t program = JobOf(session.Pid());
  ASSERT_GT(program, 0);
  session.SendKeys("2c");
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Scrollback().size() > 100; }));
  kill(program, SIGTSTP);
  ASSERT_TRUE(session.WaitUntil([&](const PtySession&) { return ProcessState(program) == 'T'; }))
      << "the program did not stop";
  session.Settle();
  EXPECT_EQ(session.Modes().c_lflag, before.c_lflag);
  EXPECT_EQ(session.Modes().c_oflag, before.c_oflag);
  EXPECT_TRUE(session.ScrollRegionIsFullScreen());
  const std::size_t stoppedAt = session.Scrollback().size();
  kill(program, SIGCONT);
  ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
    return (s.Modes().c_lflag & ICANON) == 0 && s.Scrollback().size() > stoppedAt + 100;
  })) << "the view did not go on";
  kill(program, SIGTERM);
  ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
  EXPECT_EQ(session.TermSignal(), SIGTERM);
  ExpectTerminalGivenBack(session, before);
}

// A job in the background does not own the terminal: started with "&", or
// continued by "bg" after a stop, the program stops before it changes the
// terminal's modes or asks it anything (whose answer would go to the shell),
// and takes the terminal once it is continued in the foreground ("fg").
TEST_F(HostileSignalTest, BackgroundJobLeavesTheTerminalAlone) {
  const termios before = FreshModes();
  {
    SCOPED_TRACE("started in the background");
    PtySession session(AsJob(temp_.path(), {"--background"}));
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
        << "the program did not stop";
    session.Settle();
    EXPECT_EQ(session.Output(), "");
    testing::ExpectSameModes(session.Modes(), before);
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    ExpectTerminalGivenBack(session, before);
  }
  {
    SCOPED_TRACE("continued in the background");
    PtySession session(AsJob(temp_.path(), {}));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    kill(JobOf(session.Pid()), SIGTSTP);
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }));
    session.Settle();
    const std::string stopped = session.Output();
    session.Signal(SIGUSR2);  // bg
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 2); }))
        << "the program did not stop again";
    session.Settle();
    EXPECT_EQ(session.Output(), stopped);
    testing::ExpectSameModes(session.Modes(), before);
    session.Signal(SIGUSR1);  // fg
    ASSERT_NO_FATAL_FAILURE(QuitOnceTakenAgain(session));
    EXPECT_EQ(session.RowText(13), "Exiting to system..") << session.ScreenText();
    ExpectTerminalGivenBack(session, before);
  }
  {
    SCOPED_TRACE("ended in the background");
    PtySession session(AsJob(temp_.path(), {"--background"}));
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }));
    // As the shell's "kill" ends a stopped job.
    kill(JobOf(session.Pid()), SIGTERM);
    kill(JobOf(session.Pid()), SIGCONT);
    ASSERT_TRUE(session.WaitForExit(20s)) << "the program did not end";
    EXPECT_EQ(session.TermSignal(), SIGTERM);
    testing::ExpectSameModes(session.Modes(), before);
  }
}

// In the background where the system cannot stop the program (an orphaned
// process group, or SIGTTOU blocked or ignored by whoever started it), the
// program does not take the terminal and never waits for it: it changes
// nothing, says why in one line on standard error and ends with status 1 at
// once.
TEST_F(HostileSignalTest, BackgroundThatCannotStopEndsAtOnce) {
  const termios before = FreshModes();
  const struct {
    const char* name;
    std::vector<std::string> flags;
  } cases[] = {
      {"an orphaned process group", {"--orphaned"}},
      {"SIGTTOU blocked", {"--background", "--block-ttou"}},
      {"SIGTTOU ignored", {"--background", "--ignore-ttou"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(AsJob(temp_.path(), c.flags));
    ASSERT_TRUE(session.WaitForExit(1s)) << "the program did not end\n" << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 1);
    EXPECT_EQ(session.Output(),
              "tozhelp: the terminal belongs to another job (in the background)\r\n");
    testing::ExpectSameModes(session.Modes(), before);
  }
}

// With "tostop" a background job that writes to the terminal is stopped:
// with the keyboard redirected the program only writes, and it stops at its
// first write and again when "bg" lets it write once more, instead of trying
// the write again and again; "fg" then shows the menu.
TEST_F(HostileSignalTest, BackgroundWriteStopsTheProgram) {
  PtySession session(AsJob(temp_.path(), {"--background", "--tostop", "--endless-input"}));
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
      << "the program did not stop";
  session.Signal(SIGUSR2);  // bg
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 2); }))
      << "the program did not stop again";
  session.Signal(SIGUSR1);  // fg
  ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
  kill(JobOf(session.Pid()), SIGTERM);
  ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
  EXPECT_EQ(session.TermSignal(), SIGTERM);
  EXPECT_TRUE(session.ScrollRegionIsFullScreen());
}

}  // namespace
}  // namespace toz::hostile
