// SIGTERM, SIGHUP and SIGINT from another process, at the menu prompt and
// in the middle of a long non-stop view: the program ends as that signal
// ends a process, and in a terminal it gives the terminal back first.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

// Far more output than a pipe or a terminal takes in one go, so the program
// is still writing when the signal comes.
std::string HugeHelpFile() {
  std::string text;
  for (int i = 1; i <= 200000; ++i) {
    text += "help line " + std::to_string(i) + "\r\n";
  }
  return text;
}

struct SignalCase {
  const char* name;
  int signal;
};
constexpr SignalCase kSignals[] = {
    {"SIGTERM", SIGTERM},
    {"SIGHUP", SIGHUP},
    {"SIGINT", SIGINT},
};

class HostileSignalTest : public ::testing::Test {
 protected:
  HostileSignalTest() { temp_.Write("toz64.doc", HugeHelpFile()); }
  TempDir temp_;
};

TEST_F(HostileSignalTest, TerminalIsGivenBack) {
  const termios before = FreshModes();
  for (const SignalCase& c : kSignals) {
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

}  // namespace
}  // namespace toz::hostile
