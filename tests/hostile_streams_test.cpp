// Standard streams that fail: output closed, full or a pipe whose reader
// leaves early (failed writes are ignored and SIGPIPE does not end the
// program), input closed, empty or unreadable (its end, or a read error,
// ends the program at the first poll). Every run ends by itself with
// status 0.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::TempDir;

// A help file far larger than a pipe's buffer, so that the program is still
// writing when its reader leaves.
std::string LargeHelpFile() {
  std::string text;
  for (int i = 1; i <= 20000; ++i) {
    text += "help line " + std::to_string(i) + "\r\n";
  }
  return text;
}

void ExpectOrderlyEnd(Child& child) {
  ASSERT_TRUE(child.Wait()) << "the program did not end";
  EXPECT_EQ(child.TermSignal(), 0);
  EXPECT_EQ(child.ExitStatus(), 0);
}

class HostileStreamsTest : public ::testing::Test {
 protected:
  HostileStreamsTest() { temp_.Write("work/toz64.doc", LargeHelpFile()); }
  std::string Work() const { return temp_.path() + "/work"; }

  TempDir temp_;
};

TEST_F(HostileStreamsTest, FailingOutputIsIgnored) {
  // The answers view the help file without stopping, show the command
  // summary and quit: many writes after the first failure.
  OpenFile keys(temp_.Write("keys", "2ck1kq"), O_RDONLY);
  {
    SCOPED_TRACE("standard output closed");
    lseek(keys.fd(), 0, SEEK_SET);
    Child child(keys.fd(), -1, Work(), CleanEnvironment());
    ExpectOrderlyEnd(child);
  }
  {
    SCOPED_TRACE("standard output to /dev/full");
    lseek(keys.fd(), 0, SEEK_SET);
    OpenFile full("/dev/full", O_WRONLY);
    Child child(keys.fd(), full.fd(), Work(), CleanEnvironment());
    ExpectOrderlyEnd(child);
  }
  for (const bool readFirst : {false, true}) {
    SCOPED_TRACE(readFirst ? "a pipe whose reader leaves after the first bytes"
                           : "a pipe whose reader leaves at once");
    lseek(keys.fd(), 0, SEEK_SET);
    Pipe output;
    Child child(keys.fd(), output.write, Work(), CleanEnvironment());
    output.CloseWrite();
    std::string received;
    if (readFirst) {
      ASSERT_TRUE(ReadUntil(output.read, received, "Help")) << "no output";
    }
    output.CloseRead();
    ExpectOrderlyEnd(child);
  }
}

TEST_F(HostileStreamsTest, UnusableInputEndsAtTheFirstPoll) {
  const struct {
    const char* name;
    const char* path;  // standard input, or nullptr for closed
  } cases[] = {
      {"standard input closed", nullptr},
      {"standard input from /dev/null", "/dev/null"},
      {"standard input a directory: a read error", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenFile input(c.path != nullptr ? c.path : "/dev/null", O_RDONLY);
    Pipe output;
    Child child(c.path != nullptr ? input.fd() : -1, output.write, Work(), CleanEnvironment());
    output.CloseWrite();
    std::string received;
    EXPECT_TRUE(ReadToEnd(output.read, received));
    ExpectOrderlyEnd(child);
    EXPECT_EQ(received, kMenu);
  }
  SCOPED_TRACE("both closed");
  Child child(-1, -1, Work(), CleanEnvironment());
  ExpectOrderlyEnd(child);
}

// The same inputs with a terminal as standard output: the menu on the
// screen, the end at the first poll, and the terminal given back.
TEST_F(HostileStreamsTest, UnusableInputWithTheScreenInATerminal) {
  const termios before = FreshModes();
  for (const char* redirection : {"</dev/null", "<&-", "</"}) {
    SCOPED_TRACE(redirection);
    testing::PtyOptions options = InTerminal(Work());
    options.argv = {"/bin/sh", "-c", std::string("exec \"$0\" ") + redirection,
                    tests::TozhelpPath()};
    testing::PtySession session(options);
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    // With no keyboard to read a cursor report from, the program starts as
    // from the bottom row: the menu ends on the window's last row.
    EXPECT_EQ(session.RowText(13), "Help utility TOZ v64.0a r1.0a list:");
    EXPECT_EQ(session.RowText(24), "Enter(1-A, Q to quit)?");
    EXPECT_EQ(session.RowText(25), "");
    ExpectTerminalGivenBack(session, before);
  }
}

// Output that fails while the keyboard is a terminal: the keys still work
// and the terminal's modes come back, at the end and on a signal.
TEST_F(HostileStreamsTest, FailingOutputWithTheKeyboardInATerminal) {
  const termios before = FreshModes();
  for (const char* redirection : {">&-", ">/dev/full", ">output"}) {
    for (const bool signalled : {false, true}) {
      SCOPED_TRACE(std::string(redirection) + (signalled ? ", SIGTERM" : ", keys"));
      testing::PtyOptions options = InTerminal(Work());
      options.argv = {"/bin/sh", "-c", std::string("exec \"$0\" ") + redirection,
                      tests::TozhelpPath()};
      testing::PtySession session(options);
      if (signalled) {
        // Nothing shows on the terminal to wait for; the modes tell when
        // the keyboard has been taken over.
        ASSERT_TRUE(session.WaitUntil(
            [&](const testing::PtySession& s) { return s.Modes().c_lflag != before.c_lflag; }));
        session.Signal(SIGTERM);
      } else {
        session.SendKeys("2ck1kq");
      }
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      if (signalled) {
        EXPECT_EQ(session.TermSignal(), SIGTERM);
      } else {
        EXPECT_EQ(session.ExitStatus(), 0);
      }
      ExpectTerminalGivenBack(session, before);
    }
  }
}

}  // namespace
}  // namespace toz::hostile
